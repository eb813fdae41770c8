// What the package's rollback actions put back (src/scheme_registration/rollback.h), called
// in-process against a scratch key of the user's hive that stands in for HKEY_LOCAL_MACHINE.
// Wine's msiexec runs no rollback for a failed uninstall, so the rule is shown here; the Windows
// job runs the package's rolled-back uninstall itself (package_test).
#include "scheme_registration/rollback.h"

#include <windows.h>

#include <string>

#include "base/win/scoped_handle.h"
#include "gtest/gtest.h"
#include "scheme_registration/registered_command.h"
#include "scheme_registration/registration_values.h"
#include "scheme_registration/registry_edit.h"
#include "scheme_registration/scheme_registration.h"
#include "test_support/machine_snapshot.h"
#include "test_support/machine_state.h"

namespace scheme_registration {
namespace {

const wchar_t kScratchKey[] = L"Software\\Tarnvale rollback test";
const wchar_t kThis[] = L"C:\\Games\\tarnvale\\TarnvaleLauncherProxy.exe";
const wchar_t kThisSpeltOtherwise[] = L"c:\\GAMES\\\\tarnvale\\tarnvalelauncherproxy.exe";
const wchar_t kOtherInstallation[] = L"D:\\Other way\\TarnvaleLauncherProxy.exe";
const wchar_t kOtherProgram[] = L"D:\\Other program\\other.exe";

class RollbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DWORD disposition = 0;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, kScratchKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                                nullptr, root_.Receive(), &disposition),
              ERROR_SUCCESS);
    ASSERT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY))
        << "the scratch key was there before the test";
    place_ = RegistryPlace{root_.Get(), KEY_WOW64_64KEY};
  }
  void TearDown() override {
    if (!root_.IsValid()) return;
    root_.Reset();
    ::RegDeleteTreeW(HKEY_CURRENT_USER, kScratchKey);
  }
  void Clear() { ASSERT_EQ(::RegDeleteTreeW(root_.Get(), nullptr), ERROR_SUCCESS); }

  // Both parts, or the one given, as an installer writes them for |program|.
  void RegisterPart(Part part, const std::wstring& program) {
    std::wstring reason;
    RegistryWrite write(place_);
    ASSERT_TRUE(write.Write(ValuesOf(part, program), reason)) << reason;
  }
  void RegisterBoth(const std::wstring& program) {
    RegisterPart(Part::kScheme, program);
    RegisterPart(Part::kSettings, program);
  }
  std::wstring ProgramOf(Part part) const { return ReadRegisteredCommand(place_, part).program; }
  std::string Snapshot() const {
    return test_support::TakeSnapshot({test_support::GuardedState::RegistryKey(
        HKEY_CURRENT_USER, L"HKCU", kScratchKey, KEY_WOW64_64KEY)});
  }

  base::win::ScopedRegistryKey root_;
  RegistryPlace place_;
};

// The uninstall removed the parts that named this installation's proxy (and may have handed the
// scheme to another installation); its rollback writes exactly those parts again, and leaves
// each part that named something else as it finds it.
TEST_F(RollbackTest, AnUninstallsRollbackPutsBackOnlyThePartsThatWereThisInstallations) {
  const struct {
    const char* what;
    std::wstring scheme_before, settings_before;  // what the uninstall found
    std::wstring scheme_now, settings_now;        // what it left (empty: nothing)
    std::wstring scheme_after, settings_after;    // what the rollback must leave
  } kCases[] = {
      {"both parts this installation's", kThis, kThis, L"", L"", kThis, kThis},
      {"this installation's, spelt otherwise", kThisSpeltOtherwise, kThisSpeltOtherwise, L"",
       L"", kThis, kThis},
      {"this installation's, the scheme handed to another installation since", kThis, kThis,
       kOtherInstallation, L"", kThis, kThis},
      {"another installation's", kOtherInstallation, kOtherInstallation, kOtherInstallation,
       kOtherInstallation, kOtherInstallation, kOtherInstallation},
      {"another program's scheme, this installation's entry for Settings", kOtherProgram, kThis,
       kOtherProgram, L"", kOtherProgram, kThis},
      {"nothing", L"", L"", L"", L"", L"", L""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Clear();
    if (!c.scheme_now.empty()) RegisterPart(Part::kScheme, c.scheme_now);
    if (!c.settings_now.empty()) RegisterPart(Part::kSettings, c.settings_now);
    const Outcome outcome = UndoUnregister(place_, kThis, c.scheme_before, c.settings_before);
    EXPECT_EQ(outcome.result, Result::kDone) << outcome.reason;
    EXPECT_EQ(ProgramOf(Part::kScheme), c.scheme_after);
    EXPECT_EQ(ProgramOf(Part::kSettings), c.settings_after);
  }
}

// The install registered this installation's proxy; its rollback removes that registration and
// gives the scheme back to another installation's proxy that held it, or keeps it when it was
// this installation's already.
TEST_F(RollbackTest, AnInstallsRollbackGivesTheSchemeBackToTheProxyThatHeldIt) {
  const struct {
    const char* what;
    std::wstring before;
    std::wstring after;  // the scheme's program; empty: nothing registered
  } kCases[] = {
      {"nothing before", L"", L""},
      {"another installation's before", kOtherInstallation, kOtherInstallation},
      {"this installation's before", kThis, kThis},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Clear();
    RegisterBoth(kThis);
    const Outcome outcome = UndoRegister(place_, kThis, c.before);
    EXPECT_EQ(outcome.result, Result::kDone) << outcome.reason;
    EXPECT_EQ(ProgramOf(Part::kScheme), c.after);
    if (c.after.empty()) {
      EXPECT_EQ(ProgramOf(Part::kSettings), L"");
    }
  }
}

// A proxy's path the rollback cannot use changes nothing.
TEST_F(RollbackTest, ARelativeProxyPathChangesNothing) {
  RegisterBoth(kOtherInstallation);
  const std::string before = Snapshot();
  EXPECT_EQ(UndoUnregister(place_, L"TarnvaleLauncherProxy.exe", kThis, kThis).result,
            Result::kFailed);
  EXPECT_EQ(Snapshot(), before);
}

}  // namespace
}  // namespace scheme_registration
