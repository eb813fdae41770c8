// Stands in for the installed launcher in tests and in the demo. It records how it was started
// (its command line, the argument vector of both common splitters, its current directory and
// its own path) to the file that TARNVALE_TEST_LAUNCHER_REPORT names, then exits.
//
// The record is UTF-16LE text: fields "key=value", each ended by a NUL, the last one "end=". It is written to a
// temporary name and renamed into place, so a reader never sees half a record.
#include <windows.h>
#include <shellapi.h>

#include <cstdlib>
#include <string>

#include "test_support/launcher_report.h"

namespace {

void AddField(std::wstring& record, const wchar_t* key, const std::wstring& value) {
  record += key;
  record += L'=';
  record += value;
  record += L'\0';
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

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  wchar_t record_path[32768] = {};
  if (!::GetEnvironmentVariableW(test_support::kLauncherReportVariable, record_path, 32768)) {
    return 3;
  }

  std::wstring record;
  AddField(record, L"command_line", ::GetCommandLineW());
  AddField(record, L"current_directory", CurrentDirectory());
  AddField(record, L"image", OwnPath());
  int count = 0;
  wchar_t** elements = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  for (int i = 0; elements && i < count; ++i) AddField(record, L"argv", elements[i]);
  ::LocalFree(elements);
  for (int i = 0; i < __argc; ++i) AddField(record, L"crt_argv", __wargv[i]);
  AddField(record, L"end", L"");

  const std::wstring partial = std::wstring(record_path) + L".partial";
  HANDLE file = ::CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 4;
  DWORD written = 0;
  const BOOL ok = ::WriteFile(file, record.data(), static_cast<DWORD>(record.size() * 2),
                              &written, nullptr);
  ::CloseHandle(file);
  if (!ok || !::MoveFileExW(partial.c_str(), record_path, MOVEFILE_REPLACE_EXISTING)) return 5;
  return 0;
}
