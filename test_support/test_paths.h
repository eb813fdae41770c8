#ifndef TEST_SUPPORT_TEST_PATHS_H_
#define TEST_SUPPORT_TEST_PATHS_H_

#include <string>

#include "test_support/binary_folder.h"

// Where the tests find their programs and where the installation they lay down lives. Folders
// end with '\'.
namespace test_support {

// Built beside the test programs (BinaryFolder()).
std::wstring ProxyExe();
// The 32-bit recording launcher, as the installation ships it, and the same as a 64-bit program.
std::wstring RecordingLauncherExe();
std::wstring RecordingLauncher64Exe();
// A 32-bit program that only waits: it plays the running Tarnvale.exe (stand_in_processes.h).
std::wstring IdleProgramExe();

// Scratch folder for a test: %TEMP%\tarnvale tests\ (with a blank, on purpose).
std::wstring ScratchFolder();
// %ProgramFiles(x86)%\tarnvale\ as the platform reports it.
std::wstring ProgramFilesInstallFolder();
// %LOCALAPPDATA%\tarnvale\log\ and the log file in it.
std::wstring LogFolder();
std::wstring LogFile();

}  // namespace test_support

#endif  // TEST_SUPPORT_TEST_PATHS_H_
