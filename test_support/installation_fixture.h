#ifndef TEST_SUPPORT_INSTALLATION_FIXTURE_H_
#define TEST_SUPPORT_INSTALLATION_FIXTURE_H_

#include "base/win/wine_detection.h"
#include "gtest/gtest.h"
#include "launcher_proxy/exit_codes.h"
#include "launcher_proxy/installation_names.h"
#include "test_support/installation_builder.h"
#include "test_support/installation_record.h"
#include "test_support/launcher_report.h"
#include "test_support/machine_state.h"
#include "test_support/test_files.h"
#include "test_support/test_paths.h"
#include "test_support/test_processes.h"

// The fixture of the tests that run the real proxy against a real installation: the installation
// record, the Program Files folder, the log folder and a recording launcher. They change
// machine-wide state, so these tests run one at a time, and only where test_support/machine_state.h
// allows it. The installation is laid down as the real one is: 32-bit programs, and a record
// written by a 32-bit program into the 32-bit registry view.
namespace test_support {

// Where Wine and Windows differ, the installed tests say so and check each.
using base::win::RunningUnderWine;

// Runs only where the tests may change the machine, and otherwise skips or refuses before
// changing anything. Removes what the tests create (the installation record, the Program Files
// folder, %LOCALAPPDATA%\tarnvale\, the scratch folder) and the launcher's report before and after
// each test; the log folder exists. A test lays down what it needs in SetUpMachine, which SetUp
// calls only once the machine may be changed and nothing has failed.
class InstallationFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  virtual void SetUpMachine() {}
  bool ChangesRefused() const { return !MachineChangesAllowed() || HasFatalFailure(); }
  // Back to the machine a test starts on, as SetUp leaves it: for the rows of a table that each
  // need an empty machine.
  void StartAfresh();

 private:
  void ResetMachineState();
};

// The test program's installation (installation_builder.h), which the helpers below lay down and
// InstallationFixture removes after each test. Each helper fails the test when its step fails, and
// changes nothing where the machine-state guard does not allow it.
InstallationBuilder& TheTestInstallation();

// Copies |launcher| (the 32-bit recording launcher unless told) into |folder| as
// TarnvaleLauncher.exe.
void InstallLauncherIn(const std::wstring& folder,
                       const std::wstring& launcher = RecordingLauncherExe());
// The installation record, with the exact type and bytes given (installation_record.h).
void WriteInstallationRecord(DWORD type, const std::vector<BYTE>& data,
                             RecordWriter writer = RecordWriter::k32BitInstaller);
// The installation record naming |folder|, as the installer writes it
// (InstallationBuilder::RecordFolder).
void RecordInstallationFolder(const std::wstring& folder);
void DeleteInstallationRecord();
// Installs the recording launcher in |folder| (ending with '\') and records |folder| as the
// installation folder.
void InstallRecordedLauncher(const std::wstring& folder);

}  // namespace test_support

#endif  // TEST_SUPPORT_INSTALLATION_FIXTURE_H_
