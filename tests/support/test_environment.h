#ifndef TESTS_SUPPORT_TEST_ENVIRONMENT_H_
#define TESTS_SUPPORT_TEST_ENVIRONMENT_H_

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "gtest/gtest.h"

// Helpers for tests that run the real proxy against a real installation: the registry record,
// the Program Files folder, the log folder and a recording launcher. They change machine-wide
// state, so these tests run one at a time, on a throw-away machine or Wine prefix.
namespace testing_support {

// Folder of the running test program; the proxy and the helper programs are built beside it.
std::wstring BinaryDir();
std::wstring ProxyExe();
std::wstring RecordingLauncherExe();

// Scratch folder for a test: %TEMP%\tarnvale tests\ (with a blank, on purpose). Ends with '\'.
std::wstring ScratchDir();
// %ProgramFiles(x86)%\tarnvale\ as the platform reports it.
std::wstring ProgramFilesInstallDir();
std::wstring LogDir();
std::wstring LogFile();

void MakeDirs(const std::wstring& path);
// Removes a folder and its contents; only folders inside the ones above are accepted.
void RemoveTree(const std::wstring& path);
bool PathExists(const std::wstring& path);
std::string ReadFileBytes(const std::wstring& path);
void WriteFileBytes(const std::wstring& path, const std::string& bytes);

// Copies the recording launcher into |dir| as TarnvaleLauncher.exe.
void InstallLauncherIn(const std::wstring& dir);
// The same, and records |dir| (ending with '\') as the installation folder.
void InstallRecordedLauncher(const std::wstring& dir);

// The installation record, written with the exact type and bytes given.
void WriteInstallRecord(DWORD type, const std::vector<BYTE>& data, REGSAM view = KEY_WOW64_32KEY);
void DeleteInstallRecord();
// The UTF-16 bytes of |text|, which may hold embedded NULs; no terminator is added.
std::vector<BYTE> Utf16Bytes(const std::wstring& text);

struct LaunchRecord {
  std::wstring command_line;
  std::wstring current_directory;
  std::wstring image;
  std::vector<std::wstring> argv;      // CommandLineToArgvW
  std::vector<std::wstring> crt_argv;  // the C runtime's splitter
};

// Waits for the recording launcher's record and takes it away; nothing when no launcher ran in
// time.
std::optional<LaunchRecord> WaitForLaunchRecord(DWORD timeout_ms = 20000);

// Starts |exe| with exactly |command_line| (the program-name part included).
HANDLE StartProcess(const std::wstring& exe, const std::wstring& command_line,
                    const std::wstring& current_directory = std::wstring());
// Waits for |process|, closes it and returns its full 32-bit exit code.
DWORD WaitForExitCode(HANDLE process, DWORD timeout_ms = 60000);
DWORD RunProcess(const std::wstring& exe, const std::wstring& command_line,
                 const std::wstring& current_directory = std::wstring());

// Where Wine and Windows differ, tests say so and check each.
bool RunningUnderWine();

// The proxy's command line: its path in quotes, then |arguments| as given.
std::wstring ProxyCommandLine(const std::wstring& arguments);

const DWORD kExitStarted = 0;
const DWORD kExitNotFound = 0xFFFFFFFF;
const DWORD kExitNotStarted = 0xFFFFFFFE;

// Clears the registry record, the Program Files folder, the scratch folder, the launch record
// and the log file before and after each test; the log folder exists.
class InstallationTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 private:
  void ResetMachineState();
};

}  // namespace testing_support

#endif  // TESTS_SUPPORT_TEST_ENVIRONMENT_H_
