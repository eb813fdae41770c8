#ifndef TEST_SUPPORT_LAUNCHER_REPORT_H_
#define TEST_SUPPORT_LAUNCHER_REPORT_H_

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// The launcher's report: what the recording launcher (programs/recording_launcher.cc) writes of how
// it was started.
namespace test_support {

// Names the file the recording launcher writes its report to; unset, it writes none and exits 3.
inline constexpr wchar_t kLauncherReportVariable[] = L"TARNVALE_TEST_LAUNCHER_REPORT";

struct LauncherReport {
  std::wstring command_line;
  std::wstring current_directory;
  std::wstring image;
  DWORD process_id = 0;
  std::vector<std::wstring> argv;      // CommandLineToArgvW
  std::vector<std::wstring> crt_argv;  // the C runtime's splitter
};

// Where this test program's launchers write their report, beside the test programs.
std::wstring LauncherReportPath();

// Waits for the launcher's report and takes it away; nothing when no launcher ran in time.
std::optional<LauncherReport> WaitForLauncherReport(DWORD timeout_ms = 20000);

}  // namespace test_support

#endif  // TEST_SUPPORT_LAUNCHER_REPORT_H_
