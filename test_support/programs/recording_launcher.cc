// Stands in for the installed launcher in tests and in the demo. It writes the launcher's report
// of how it was started (its command line, the argument vector of both common splitters, its
// current directory, its own path and process id) to the file that TARNVALE_TEST_LAUNCHER_REPORT
// names, then exits.
//
// The report is UTF-16LE text: fields "key=value", each ended by a NUL, the last one "end=". It
// is written to a temporary name and renamed into place, so a reader never sees half a report.
#include <windows.h>
#include <shellapi.h>

#include <cstdlib>
#include <string>

#include "base/win/scoped_handle.h"
#include "test_support/launcher_report.h"

namespace {

void AddField(std::wstring& report, const wchar_t* key, const std::wstring& value) {
  report += key;
  report += L'=';
  report += value;
  report += L'\0';
}

std::wstring CurrentDirectory() {
  wchar_t buffer[32768] = {};
  ::GetCurrentDirectoryW(32768, buffer);
  return buffer;
}

std::wstring OwnPath() {
  wchar_t buffer[32768] = {};
  ::GetModuleFileNameW(nullptr, buffer, 32768);
  return buffer;
}

// Whether the handle value that kInheritableEventVariable names is open here on the test's event:
// "yes", "no", or "unknown" when that cannot be asked. A value alone could be open on another
// object of this process, so the event opened by its name is compared with it.
std::wstring HoldsInheritableEvent(const std::wstring& variable) {
  const size_t colon = variable.find(L':');
  if (colon == std::wstring::npos) return L"unknown";
  const HANDLE value =
      reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(std::wcstoul(variable.c_str(), nullptr, 10)));
  // Windows 10's kernelbase.dll, which every process has loaded; not in mingw-w64's kernel32.
  using Compare = BOOL(WINAPI*)(HANDLE, HANDLE);
  const auto compare = reinterpret_cast<Compare>(reinterpret_cast<void*>(
      ::GetProcAddress(::GetModuleHandleW(L"kernelbase.dll"), "CompareObjectHandles")));
  const base::win::ScopedHandle by_name(
      ::OpenEventW(SYNCHRONIZE, FALSE, variable.c_str() + colon + 1));
  if (!compare || !by_name.IsValid()) return L"unknown";
  return compare(value, by_name.Get()) ? L"yes" : L"no";
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  wchar_t report_path[32768] = {};
  if (!::GetEnvironmentVariableW(test_support::kLauncherReportVariable, report_path, 32768)) {
    return 3;
  }

  std::wstring report;
  AddField(report, L"command_line", ::GetCommandLineW());
  AddField(report, L"current_directory", CurrentDirectory());
  AddField(report, L"image", OwnPath());
  AddField(report, L"process_id", std::to_wstring(::GetCurrentProcessId()));
  int count = 0;
  wchar_t** elements = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  for (int i = 0; elements && i < count; ++i) AddField(report, L"argv", elements[i]);
  ::LocalFree(elements);
  for (int i = 0; i < __argc; ++i) AddField(report, L"crt_argv", __wargv[i]);
  wchar_t event[1024] = {};
  const DWORD event_length =
      ::GetEnvironmentVariableW(test_support::kInheritableEventVariable, event, 1024);
  if (event_length > 0 && event_length < 1024) {
    AddField(report, L"holds_inheritable_event", HoldsInheritableEvent(event));
  }
  AddField(report, L"end", L"");

  const std::wstring partial = std::wstring(report_path) + L".partial";
  HANDLE file = ::CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 4;
  DWORD written = 0;
  const BOOL ok =
      ::WriteFile(file, report.data(), static_cast<DWORD>(report.size() * 2), &written, nullptr);
  ::CloseHandle(file);
  if (!ok || !::MoveFileExW(partial.c_str(), report_path, MOVEFILE_REPLACE_EXISTING)) return 5;
  return 0;
}
