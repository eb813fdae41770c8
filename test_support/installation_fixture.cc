#include "test_support/installation_fixture.h"

namespace test_support {

void InstallationFixture::SetUp() {
  const MachineChangeDecision& decision = MachineChangesForThisRun();
  if (decision.outcome == MachineChangeDecision::Outcome::kSkipped) {
    GTEST_SKIP() << decision.reason;
  }
  if (decision.outcome == MachineChangeDecision::Outcome::kRefused) {
    GTEST_FAIL() << decision.reason;
  }
  StartAfresh();
  ::SetEnvironmentVariableW(kLauncherReportVariable, LauncherReportPath().c_str());
  if (!ChangesRefused()) SetUpMachine();
}

void InstallationFixture::StartAfresh() {
  ResetMachineState();
  MakeFolders(LogFolder());
  MakeFolders(ScratchFolder());
}

void InstallationFixture::TearDown() {
  if (MachineChangesAllowed()) ResetMachineState();
}

// None of this existed before the tests (or they would have refused to run): all of it is theirs.
void InstallationFixture::ResetMachineState() {
  TheTestInstallation().Remove();
  for (const GuardedState& state : StateTheInstallationTestsChange()) {
    state.Remove();
    EXPECT_FALSE(state.Exists()) << "cannot remove " << ::testing::PrintToString(state.label);
  }
  ::DeleteFileW(LauncherReportPath().c_str());
}

InstallationBuilder& TheTestInstallation() {
  static InstallationBuilder installation;
  return installation;
}

void InstallLauncherIn(const std::wstring& folder, const std::wstring& launcher) {
  if (!MayChangeMachine()) return;
  ASSERT_TRUE(TheTestInstallation().AddLauncher(folder, launcher))
      << "cannot install the launcher, error " << TheTestInstallation().error();
}

void WriteInstallationRecord(DWORD type, const std::vector<BYTE>& data, RecordWriter writer) {
  if (!MayChangeMachine()) return;
  ASSERT_TRUE(TheTestInstallation().WriteRecord(type, data, writer))
      << "cannot write the installation record, error " << TheTestInstallation().error();
}

void RecordInstallationFolder(const std::wstring& folder) {
  if (!MayChangeMachine()) return;
  ASSERT_TRUE(TheTestInstallation().RecordFolder(folder))
      << "cannot write the installation record, error " << TheTestInstallation().error();
}

void DeleteInstallationRecord() {
  TheTestInstallation().RemoveRecord();
  EXPECT_FALSE(InstallationRecordKeyExists(KEY_WOW64_32KEY) ||
               InstallationRecordKeyExists(KEY_WOW64_64KEY))
      << "the installation record is still there";
}

void InstallRecordedLauncher(const std::wstring& folder) {
  InstallLauncherIn(folder);
  RecordInstallationFolder(folder);
}

}  // namespace test_support
