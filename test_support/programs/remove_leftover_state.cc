// Removes what an interrupted run of the installation tests left in the tests' Wine prefix:
// exactly the machine state that test_support/machine_state.h lists, so that the list is written
// once. The prefix's set-up (scripts/wine/prefix.sh) runs it. It refuses to run anywhere but
// under Wine: on Windows that state may be a real installation's or its user's, and there the
// tests refuse to start rather than remove it.
//
//   remove_leftover_state.exe
//
// Prints what it removed; exits with 0, 1 when something could not be removed, 2 outside Wine.
#include <cstdio>

#include "base/win/wine_detection.h"
#include "test_support/machine_state.h"

int wmain() {
  using test_support::GuardedState;
  if (!base::win::RunningUnderWine()) {
    std::fputs(
        "refusing to run: this program removes the installation tests' state only in "
        "their Wine prefix\n",
        stderr);
    return 2;
  }
  int status = 0;
  for (const GuardedState& state : test_support::StateTheInstallationTestsChange()) {
    if (!state.Exists()) continue;
    state.Remove();
    if (state.Exists()) {
      std::fprintf(stderr, "cannot remove %ls\n", state.label.c_str());
      status = 1;
    } else {
      std::printf("removed what an interrupted run left: %ls\n", state.label.c_str());
    }
  }
  return status;
}
