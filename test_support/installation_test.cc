#include "test_support/installation_test.h"

namespace test_support {

void InstallationTest::SetUp() {
  const MachineChangeDecision& decision = MachineChangesForThisRun();
  if (decision.outcome == MachineChangeDecision::Outcome::kSkipped) {
    GTEST_SKIP() << decision.reason;
  }
  if (decision.outcome == MachineChangeDecision::Outcome::kRefused) {
    GTEST_FAIL() << decision.reason;
  }
  ResetMachineState();
  MakeFolders(LogFolder());
  MakeFolders(ScratchFolder());
  ::SetEnvironmentVariableW(kLauncherReportVariable, LauncherReportPath().c_str());
}

void InstallationTest::TearDown() {
  if (MachineChangesAllowed()) ResetMachineState();
}

// None of this existed before the tests (or they would have refused to run): all of it is theirs.
void InstallationTest::ResetMachineState() {
  for (const GuardedState& state : StateTheInstallationTestsChange()) {
    state.Remove();
    EXPECT_FALSE(state.Exists()) << "cannot remove " << ::testing::PrintToString(state.label);
  }
  ::DeleteFileW(LauncherReportPath().c_str());
}

}  // namespace test_support
