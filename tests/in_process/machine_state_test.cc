// When the installation tests may change the machine, and their refusal when the state they would
// create is already there. In-process, changing nothing: it runs on any machine.
#include <windows.h>

#include <string>
#include <vector>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "test_support/machine_state.h"

namespace test_support {
namespace {

using Outcome = MachineChangeDecision::Outcome;
using ::testing::HasSubstr;
using ::testing::Not;

// Each row passes an empty list of existing state, so the outcome depends on the Wine flag, the
// variable's text and elevation alone. On Windows only the exact text "1" opts in: "0" and "yes"
// are skipped just as an unset variable is.
TEST(MachineStateTest, ChangesNeedTheOptInAndElevationOnWindowsAndNothingUnderWine) {
  const std::vector<std::wstring> kNone;
  const struct {
    const char* name;
    bool under_wine;
    const wchar_t* opt_in;
    bool elevated;
    Outcome expected;
  } kCases[] = {
      {"Windows, no variable", false, nullptr, true, Outcome::kSkipped},
      {"Windows, variable empty", false, L"", true, Outcome::kSkipped},
      {"Windows, variable 0", false, L"0", true, Outcome::kSkipped},
      {"Windows, variable yes", false, L"yes", true, Outcome::kSkipped},
      {"Windows, opted in, not elevated", false, L"1", false, Outcome::kSkipped},
      {"Windows, opted in and elevated", false, L"1", true, Outcome::kAllowed},
      {"Wine, the private prefix is the permission", true, nullptr, false, Outcome::kAllowed},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const MachineChangeDecision decision =
        DecideMachineChanges(c.under_wine, c.opt_in, c.elevated, kNone);
    EXPECT_EQ(decision.outcome, c.expected);
    // Someone who did not opt in is told which variable to set, and someone who did is told about
    // elevation. The null test has to come first, because building a std::wstring from a null
    // pointer is undefined.
    if (c.expected == Outcome::kSkipped) {
      EXPECT_THAT(decision.reason, HasSubstr(c.opt_in && std::wstring(c.opt_in) == L"1"
                                                 ? "elevated"
                                                 : "TARNVALE_TESTS_MAY_CHANGE_THIS_MACHINE=1"));
    }
  }
}

TEST(MachineStateTest, StateThatIsAlreadyThereIsNamedAndRefused) {
  // Stand-ins for a real installation's state: a key and a folder every Windows has, read only.
  wchar_t system_folder[MAX_PATH] = {};
  ::GetSystemDirectoryW(system_folder, MAX_PATH);
  // Each kind of state has one item that exists and one that does not, so the existing ones are at
  // indexes 0 and 2.
  const std::vector<GuardedState> kItems = {
      GuardedState::RegistryKey(HKEY_LOCAL_MACHINE, L"HKLM", L"SOFTWARE\\Microsoft",
                                KEY_WOW64_64KEY),
      GuardedState::RegistryKey(HKEY_LOCAL_MACHINE, L"HKLM", L"SOFTWARE\\No Such Key 7f3a",
                                KEY_WOW64_32KEY),
      GuardedState::Folder(L"system", std::wstring(system_folder) + L"\\"),
      GuardedState::Folder(L"absent", std::wstring(system_folder) + L"\\no such folder 7f3a\\"),
  };
  const std::vector<std::wstring> existing = ExistingState(kItems);
  // Comparing whole vectors also fixes the order: labels come back in the order of the items.
  EXPECT_EQ(existing, (std::vector<std::wstring>{kItems[0].label, kItems[2].label}));

  // Opted in and elevated is the combination allowed above with an empty list, so the refusal can
  // only come from the existing state. Wine's standing permission does not override it either.
  for (bool under_wine : {false, true}) {
    SCOPED_TRACE(under_wine ? "Wine" : "Windows");
    const MachineChangeDecision decision = DecideMachineChanges(under_wine, L"1", true, existing);
    EXPECT_EQ(decision.outcome, Outcome::kRefused);
    EXPECT_THAT(decision.reason, HasSubstr("Nothing was changed"));
    for (const std::wstring& label : existing) {
      // Copying unit by unit narrows the label correctly only while it is ASCII.
      EXPECT_THAT(decision.reason, HasSubstr(std::string(label.begin(), label.end())));
    }
    EXPECT_THAT(decision.reason, Not(HasSubstr("No Such Key")));
  }
}

}  // namespace
}  // namespace test_support
