// The foreground right: once the launcher has started, the proxy lets it, and only it, take the
// foreground (AllowSetForegroundWindow with the launcher's process id); when the launcher is not
// found or cannot be started, nobody gets it. What the proxy called is read from Wine's relay
// trace of that one function, which scripts/wine/run_relay_traced.sh turns on for this program
// and every program it starts.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "test_support/installation_fixture.h"
#include "test_support/program_start.h"

namespace test_support {
namespace {

using launcher_proxy::kExitLauncherNotFound;
using launcher_proxy::kExitLauncherNotStarted;
using launcher_proxy::kExitLauncherStarted;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Set by run_relay_traced.sh: the Windows path of the trace.
const wchar_t kRelayTraceVariable[] = L"TARNVALE_TEST_RELAY_TRACE";

// Trace lines, each after "<process id>:<thread id>:" in hexadecimal (WINEDEBUG=+pid):
//   Call user32.AllowSetForegroundWindow(00000174) ret=1400032bf        (+relay)
//   trace:process:CreateProcessInternalW started process pid 0174 tid 0178   (+process)
const char kGrantCall[] = "Call user32.AllowSetForegroundWindow(";
const char kProcessStarted[] = "trace:process:CreateProcessInternalW started process pid ";

std::string StartedEvent(DWORD process_id) {
  return "started process " + std::to_string(process_id);
}
std::string GrantEvent(DWORD process_id) {
  return "AllowSetForegroundWindow(" + std::to_string(process_id) + ")";
}

// What process |process_id| did, as the trace shows it in order: the processes it started and
// the foreground rights it gave.
std::vector<std::string> TracedEventsOf(DWORD process_id, const std::string& trace) {
  std::vector<std::string> events;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    if (std::strtoul(line.c_str(), nullptr, 16) != process_id) continue;
    for (const char* marker : {kGrantCall, kProcessStarted}) {
      const size_t at = line.find(marker);
      if (at == std::string::npos) continue;
      const DWORD argument = std::strtoul(line.c_str() + at + std::strlen(marker), nullptr, 16);
      events.push_back(marker == kGrantCall ? GrantEvent(argument) : StartedEvent(argument));
    }
  }
  return events;
}

class ForegroundRightTest : public InstallationFixture {
 protected:
  void SetUp() override {
    if (!RunningUnderWine()) {
      // Windows leaves no trace of the call that a test can read without debugging the proxy,
      // and whether a window may come to the front depends on the desktop's state.
      GTEST_SKIP() << "reads Wine's relay trace of AllowSetForegroundWindow; Windows has none";
    }
    wchar_t trace_path[MAX_PATH] = {};
    const DWORD length = ::GetEnvironmentVariableW(kRelayTraceVariable, trace_path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
      GTEST_SKIP() << "run by scripts/wine/run_relay_traced.sh, which turns the trace on";
    }
    trace_path_ = trace_path;
    InstallationFixture::SetUp();
  }

  // Runs the proxy; returns its process id, and its exit code in |exit_code|.
  DWORD RunProxy(const std::wstring& arguments, DWORD& exit_code) {
    StartedProgram started = StartProgram(ProxyExe(), ProxyCommandLine(arguments));
    if (!started.process.IsValid()) {
      ADD_FAILURE() << "cannot start a test process, error " << started.error;
    }
    exit_code = WaitForExitCode(std::move(started.process));
    return started.id;
  }

  std::wstring trace_path_;
};

TEST_F(ForegroundRightTest, OnlyTheStartedLauncherGetsItAndOnlyWhenItStarted) {
  const std::wstring folder = ScratchFolder() + L"install dir\\";
  InstallRecordedLauncher(folder);
  DWORD exit_code = 0;
  const DWORD started = RunProxy(L"tarnvale://started", exit_code);
  EXPECT_EQ(exit_code, ExitCode(kExitLauncherStarted));
  const std::optional<LauncherReport> report = WaitForLauncherReport();
  ASSERT_TRUE(report.has_value()) << "the launcher did not run";
  ASSERT_NE(report->process_id, 0u);

  // Another folder: the launcher that ran may still be exiting, its file still in use.
  const std::wstring bad_folder = ScratchFolder() + L"not a program\\";
  MakeFolders(bad_folder);
  WriteFileBytes(bad_folder + launcher_proxy::kLauncherFileName, "not a program");
  RecordInstallationFolder(bad_folder);
  const DWORD not_started = RunProxy(L"tarnvale://not-started", exit_code);
  EXPECT_EQ(exit_code, ExitCode(kExitLauncherNotStarted));

  DeleteInstallationRecord();
  const DWORD not_found = RunProxy(L"tarnvale://not-found", exit_code);
  EXPECT_EQ(exit_code, ExitCode(kExitLauncherNotFound));

  // The proxies have exited, so their lines are all in the trace.
  const std::string trace = ReadFileBytes(trace_path_);
  ASSERT_FALSE(trace.empty()) << "no trace at " << ::testing::PrintToString(trace_path_);
  // The right goes to the launcher, after it has started, and to nobody else.
  EXPECT_THAT(TracedEventsOf(started, trace),
              ElementsAre(StartedEvent(report->process_id), GrantEvent(report->process_id)))
      << "the proxy that started the launcher";
  EXPECT_THAT(TracedEventsOf(not_started, trace), IsEmpty())
      << "the proxy whose launcher could not start";
  EXPECT_THAT(TracedEventsOf(not_found, trace), IsEmpty()) << "the proxy that found no launcher";
}

}  // namespace
}  // namespace test_support
