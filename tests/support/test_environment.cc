#include "support/test_environment.h"

#include <shellapi.h>
#include <shlobj.h>

namespace testing_support {
namespace {

const wchar_t kInstallKey[] = L"SOFTWARE\\Tarnvale";
const wchar_t kRecordVariable[] = L"TARNVALE_TEST_LAUNCH_RECORD";

std::wstring ShellFolder(int csidl) {
  wchar_t path[MAX_PATH] = {};
  if (!::SHGetSpecialFolderPathW(nullptr, path, csidl, FALSE)) {
    ADD_FAILURE() << "no shell folder " << csidl;
  }
  return path;
}

std::wstring LaunchRecordPath() { return BinaryDir() + L"launch_record.bin"; }

// Deletes |long_form| (a \\?\ path, so depth is no limit) and everything in it, without
// following links out of it.
void DeleteTreeNow(const std::wstring& long_form) {
  WIN32_FIND_DATAW entry;
  HANDLE find = ::FindFirstFileW((long_form + L"\\*").c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring child = long_form + L"\\" + name;
      const DWORD attributes = entry.dwFileAttributes;
      if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        DeleteTreeNow(child);
      } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        ::RemoveDirectoryW(child.c_str());
      } else {
        ::SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(child.c_str());
      }
    } while (::FindNextFileW(find, &entry));
    ::FindClose(find);
  }
  ::RemoveDirectoryW(long_form.c_str());
}

std::vector<std::wstring> SplitFields(const std::wstring& record) {
  std::vector<std::wstring> fields;
  size_t start = 0;
  for (size_t end; (end = record.find(L'\0', start)) != std::wstring::npos; start = end + 1) {
    fields.push_back(record.substr(start, end - start));
  }
  return fields;
}

}  // namespace

std::wstring BinaryDir() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring dir(path);
  return dir.substr(0, dir.find_last_of(L'\\') + 1);
}

std::wstring ProxyExe() { return BinaryDir() + L"TarnvaleLauncherProxy.exe"; }
std::wstring RecordingLauncherExe() { return BinaryDir() + L"recording_launcher.exe"; }

std::wstring ScratchDir() {
  wchar_t temp[MAX_PATH] = {};
  ::GetTempPathW(MAX_PATH, temp);
  return std::wstring(temp) + L"tarnvale tests\\";
}

std::wstring ProgramFilesInstallDir() {
  return ShellFolder(CSIDL_PROGRAM_FILESX86) + L"\\tarnvale\\";
}

std::wstring LogDir() { return ShellFolder(CSIDL_LOCAL_APPDATA) + L"\\tarnvale\\log\\"; }
std::wstring LogFile() { return LogDir() + L"deep_link.log"; }

void MakeDirs(const std::wstring& path) {
  ASSERT_EQ(::SHCreateDirectoryExW(nullptr, path.c_str(), nullptr) == ERROR_SUCCESS ||
                PathExists(path),
            true)
      << "cannot create folder";
}

void RemoveTree(const std::wstring& path) {
  // Only the folders the tests own: a wrong path must never reach anybody's files.
  const std::wstring tarnvale_local = LogDir().substr(0, LogDir().size() - 4);  // Drops "log\".
  bool owned = false;
  for (const std::wstring& root : {ScratchDir(), ProgramFilesInstallDir(), tarnvale_local}) {
    owned = owned || (path.size() >= root.size() &&
                      ::CompareStringOrdinal(path.c_str(), static_cast<int>(root.size()),
                                             root.c_str(), static_cast<int>(root.size()),
                                             TRUE) == CSTR_EQUAL);
  }
  ASSERT_TRUE(owned) << "refusing to remove a folder the tests do not own";
  std::wstring long_form = L"\\\\?\\" + path;
  if (long_form.back() == L'\\') long_form.pop_back();
  // A launcher that has just written its record may still be running: retry for a while.
  for (int attempt = 0; attempt < 100 && PathExists(path); ++attempt) {
    if (attempt > 0) ::Sleep(50);
    DeleteTreeNow(long_form);
  }
  EXPECT_FALSE(PathExists(path)) << "cannot remove a test folder";
}

bool PathExists(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ReadFileBytes(const std::wstring& path) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::string();
  std::string bytes;
  char buffer[65536];
  DWORD read = 0;
  while (::ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read > 0) {
    bytes.append(buffer, read);
  }
  ::CloseHandle(file);
  return bytes;
}

void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  ::CloseHandle(file);
}

void InstallLauncherIn(const std::wstring& dir) {
  MakeDirs(dir);
  ASSERT_TRUE(::CopyFileW(RecordingLauncherExe().c_str(),
                          (dir + L"TarnvaleLauncher.exe").c_str(), FALSE));
}

void InstallRecordedLauncher(const std::wstring& dir) {
  InstallLauncherIn(dir);
  WriteInstallRecord(REG_SZ, Utf16Bytes(dir + L'\0'));
}

void WriteInstallRecord(DWORD type, const std::vector<BYTE>& data, REGSAM view) {
  HKEY key = nullptr;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kInstallKey, 0, nullptr, 0,
                              KEY_SET_VALUE | view, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const LSTATUS status = ::RegSetValueExW(key, L"InstallFolder", 0, type, data.data(),
                                          static_cast<DWORD>(data.size()));
  ::RegCloseKey(key);
  ASSERT_EQ(status, ERROR_SUCCESS);
}

void DeleteInstallRecord() {
  for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
    ::RegDeleteKeyExW(HKEY_LOCAL_MACHINE, kInstallKey, view, 0);
  }
}

std::vector<BYTE> Utf16Bytes(const std::wstring& text) {
  const BYTE* bytes = reinterpret_cast<const BYTE*>(text.data());
  return std::vector<BYTE>(bytes, bytes + text.size() * sizeof(wchar_t));
}

std::optional<LaunchRecord> WaitForLaunchRecord(DWORD timeout_ms) {
  // The record ends with an "end=" field. Under Wine a renamed file has been seen empty for a
  // moment, so the record is read again until it is complete.
  const ULONGLONG deadline = ::GetTickCount64() + timeout_ms;
  std::wstring text;
  for (;;) {
    const std::string bytes = ReadFileBytes(LaunchRecordPath());
    text.assign(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2);
    const std::wstring end_field = std::wstring(L"end=") + L'\0';
    if (text.size() >= end_field.size() &&
        text.compare(text.size() - end_field.size(), end_field.size(), end_field) == 0) {
      break;
    }
    if (::GetTickCount64() >= deadline) return std::nullopt;
    ::Sleep(10);
  }
  ::DeleteFileW(LaunchRecordPath().c_str());  // The next run's record will be its own.
  LaunchRecord record;
  for (const std::wstring& field : SplitFields(text)) {
    const size_t equals = field.find(L'=');
    const std::wstring key = field.substr(0, equals);
    const std::wstring value = field.substr(equals + 1);
    if (key == L"command_line") record.command_line = value;
    if (key == L"current_directory") record.current_directory = value;
    if (key == L"image") record.image = value;
    if (key == L"argv") record.argv.push_back(value);
    if (key == L"crt_argv") record.crt_argv.push_back(value);
  }
  return record;
}

HANDLE StartProcess(const std::wstring& exe, const std::wstring& command_line,
                    const std::wstring& current_directory) {
  std::wstring writable = command_line;
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION info = {};
  if (!::CreateProcessW(exe.c_str(), &writable[0], nullptr, nullptr, FALSE, 0, nullptr,
                        current_directory.empty() ? nullptr : current_directory.c_str(),
                        &startup, &info)) {
    ADD_FAILURE() << "cannot start a test process, error " << ::GetLastError();
    return nullptr;
  }
  ::CloseHandle(info.hThread);
  return info.hProcess;
}

DWORD WaitForExitCode(HANDLE process, DWORD timeout_ms) {
  if (!process) return 0xDEADBEEF;
  DWORD code = 0xDEADBEEF;
  if (::WaitForSingleObject(process, timeout_ms) == WAIT_OBJECT_0) {
    ::GetExitCodeProcess(process, &code);
  } else {
    ADD_FAILURE() << "a test process did not exit";
    ::TerminateProcess(process, 1);
  }
  ::CloseHandle(process);
  return code;
}

DWORD RunProcess(const std::wstring& exe, const std::wstring& command_line,
                 const std::wstring& current_directory) {
  return WaitForExitCode(StartProcess(exe, command_line, current_directory));
}

bool RunningUnderWine() {
  const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
  return ntdll && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

std::wstring ProxyCommandLine(const std::wstring& arguments) {
  std::wstring command_line = L"\"" + ProxyExe() + L"\"";
  if (!arguments.empty()) command_line += L" " + arguments;
  return command_line;
}

void InstallationTest::SetUp() {
  ResetMachineState();
  MakeDirs(LogDir());
  MakeDirs(ScratchDir());
  ::SetEnvironmentVariableW(kRecordVariable, LaunchRecordPath().c_str());
}

void InstallationTest::TearDown() { ResetMachineState(); }

void InstallationTest::ResetMachineState() {
  DeleteInstallRecord();
  RemoveTree(ProgramFilesInstallDir());
  RemoveTree(ScratchDir());
  ::DeleteFileW(LaunchRecordPath().c_str());
  ::DeleteFileW(LogFile().c_str());
}

}  // namespace testing_support
