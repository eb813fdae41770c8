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
  AddField(report, L"end", L"");

  const std::wstring partial = std::wstring(report_path) + L".partial";
  HANDLE file = ::CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 4;
  DWORD written = 0;
  const BOOL ok = ::WriteFile(file, report.data(), static_cast<DWORD>(report.size() * 2),
                              &written, nullptr);
  ::CloseHandle(file);
  if (!ok || !::MoveFileExW(partial.c_str(), report_path, MOVEFILE_REPLACE_EXISTING)) return 5;
  return 0;
}
