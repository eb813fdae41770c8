// What the package's rollback actions put back (src/scheme_registration/rollback.h), called
// in-process against a scratch key of the user's hive that stands in for HKEY_LOCAL_MACHINE.
// Wine's msiexec runs no rollback for a failed uninstall, so the rule is shown here; the Windows
// job runs the package's rolled-back uninstall itself (package_test).
#include "scheme_registration/rollback.h"

#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "scheme_registration/registered_command.h"
#include "scheme_registration/registration_values.h"
#include "scheme_registration/registry_edit.h"
#include "scheme_registration/scheme_names.h"
#include "scheme_registration/scheme_registration.h"
#include "scheme_registration/scheme_values.h"
#include "test_support/machine_snapshot.h"
#include "test_support/machine_state.h"
#include "test_support/scratch_key_fixture.h"

namespace scheme_registration {
namespace {

const wchar_t kScratchKey[] = L"Software\\Tarnvale rollback test";
const wchar_t kThis[] = L"C:\\Games\\tarnvale\\TarnvaleLauncherProxy.exe";
const wchar_t kThisSpeltOtherwise[] = L"c:\\GAMES\\\\tarnvale\\tarnvalelauncherproxy.exe";
const wchar_t kOtherInstallation[] = L"D:\\Other way\\TarnvaleLauncherProxy.exe";
const wchar_t kOtherProgram[] = L"D:\\Other program\\other.exe";

class RollbackTest : public test_support::ScratchKeyFixture {
 protected:
  RollbackTest() : ScratchKeyFixture(kScratchKey) {}
  void SetUp() override {
    ScratchKeyFixture::SetUp();
    place_ = RegistryPlace{root(), KEY_WOW64_64KEY};
  }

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

  // The scheme's key alone: the Settings entry's shared parent (RegisteredApplications) stays,
  // as on every machine.
  std::string SchemeSnapshot() const {
    return test_support::TakeSnapshot({test_support::GuardedState::RegistryKey(
        HKEY_CURRENT_USER, L"HKCU", std::wstring(kScratchKey) + L"\\" + launcher_proxy::kSchemeKey,
        KEY_WOW64_64KEY)});
  }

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
      {"this installation's, spelt otherwise", kThisSpeltOtherwise, kThisSpeltOtherwise, L"", L"",
       kThis, kThis},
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

std::vector<BYTE> StringBytes(const std::wstring& text) {
  const BYTE* bytes = reinterpret_cast<const BYTE*>(text.c_str());
  return std::vector<BYTE>(bytes, bytes + (text.size() + 1) * sizeof(wchar_t));
}

// An install that took the scheme over from another program (take-over asked for): its rollback
// puts that program's values back exactly, types and data, and removes what the install added
// (DefaultIcon and URL Protocol where the program had none), whatever characters they hold.
TEST_F(RollbackTest, AnInstallsRollbackGivesAnotherProgramItsOwnValuesBack) {
  using launcher_proxy::kSchemeKey;
  const std::wstring command_key = CommandKeyOf(Part::kScheme);
  const std::wstring icon_key = std::wstring(kSchemeKey) + L"\\" + launcher_proxy::kIconSubkey;
  const std::wstring command = L"\"" + std::wstring(kOtherProgram) + L"\" \"%1\"";
  const std::wstring expandable = L"\"%SystemDrive%\\Other program\\other.exe\" \"%1\"";
  const struct {
    const char* what;
    DWORD command_type;
    std::wstring command;
    bool icon;
    bool url_protocol;
    std::wstring description;
  } kCases[] = {
      {"REG_SZ, with DefaultIcon", REG_SZ, command, true, true, L"URL:Other Protocol"},
      {"REG_SZ, without DefaultIcon or URL Protocol", REG_SZ, command, false, false,
       L"URL:Other Protocol"},
      {"REG_EXPAND_SZ, with DefaultIcon", REG_EXPAND_SZ, expandable, true, true, L"Other"},
      {"REG_EXPAND_SZ, without DefaultIcon", REG_EXPAND_SZ, expandable, false, true, L""},
      {"text the save escapes", REG_SZ, command, true, true,
       L"Other | one, [two] {three} ~four \u00e9\u4e2d\tfive"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Clear();
    SetExact(kSchemeKey, nullptr, REG_SZ, StringBytes(c.description));
    if (c.url_protocol) SetExact(kSchemeKey, launcher_proxy::kUrlProtocolValue, REG_SZ, {0, 0});
    if (c.icon) SetExact(icon_key, nullptr, REG_EXPAND_SZ, StringBytes(L"%SystemRoot%\\o.ico,1"));
    SetExact(command_key, nullptr, c.command_type, StringBytes(c.command));
    const std::string before = SchemeSnapshot();
    const std::wstring program_before = ProgramOf(Part::kScheme);
    const std::wstring saved = SaveSchemeValues(place_);
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved.find_first_of(L"|[]{}"), std::wstring::npos) << "the save: " << saved;

    const Outcome taken = Register(place_, kThis, true);
    ASSERT_EQ(taken.result, Result::kDone) << taken.reason;
    ASSERT_EQ(ProgramOf(Part::kScheme), kThis);
    const Outcome outcome = UndoRegister(place_, kThis, program_before, saved);
    EXPECT_EQ(outcome.result, Result::kDone) << outcome.reason;
    EXPECT_EQ(SchemeSnapshot(), before) << outcome.reason;
  }
}

// Values of other types, and a string of an odd number of bytes, come back as they were too.
TEST_F(RollbackTest, AnInstallsRollbackPutsBackValuesOfAnyType) {
  using launcher_proxy::kSchemeKey;
  SetExact(kSchemeKey, nullptr, REG_BINARY, {1, 2, 3});
  SetExact(kSchemeKey, launcher_proxy::kUrlProtocolValue, REG_DWORD, {1, 0, 0, 0});
  SetExact(std::wstring(kSchemeKey) + L"\\" + launcher_proxy::kIconSubkey, nullptr, REG_SZ,
           {L'o', 0, L'k'});
  SetExact(CommandKeyOf(Part::kScheme), nullptr, REG_SZ, StringBytes(L"other.exe %1"));
  const std::string before = SchemeSnapshot();
  const std::wstring saved = SaveSchemeValues(place_);
  ASSERT_EQ(Register(place_, kThis, true).result, Result::kDone);
  const Outcome outcome = UndoRegister(place_, kThis, L"other.exe", saved);
  EXPECT_EQ(outcome.result, Result::kDone) << outcome.reason;
  EXPECT_EQ(SchemeSnapshot(), before) << outcome.reason;
}

// The save holds a value of up to 64 KiB, here a string stored without its terminator, and puts
// it back byte for byte; a longer one fails the save, which then holds nothing.
TEST_F(RollbackTest, TheSaveHoldsAValueOfUpTo64KiB) {
  const struct {
    const char* what;
    size_t units;
    bool saved;
  } kCases[] = {{"64 KiB", 32 * 1024, true}, {"64 KiB and one unit", 32 * 1024 + 1, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Clear();
    std::vector<BYTE> description;
    for (size_t i = 0; i < c.units; ++i) description.insert(description.end(), {'a', 0});
    SetExact(launcher_proxy::kSchemeKey, nullptr, REG_SZ, description);
    SetExact(CommandKeyOf(Part::kScheme), nullptr, REG_SZ, StringBytes(L"other.exe %1"));
    const std::string before = SchemeSnapshot();
    const std::wstring saved = SaveSchemeValues(place_);
    if (!c.saved) {
      EXPECT_EQ(saved, L"");
      continue;
    }
    ASSERT_TRUE(SavedSchemeHasCommand(saved));
    ASSERT_EQ(Register(place_, kThis, true).result, Result::kDone);
    const Outcome outcome = UndoRegister(place_, kThis, L"other.exe", saved);
    EXPECT_EQ(outcome.result, Result::kDone) << outcome.reason;
    EXPECT_EQ(SchemeSnapshot(), before);
  }
}

// A save that is not one (cut short, a field too many or too few, a bad escape) puts nothing
// back and changes nothing.
TEST_F(RollbackTest, AMalformedSaveChangesNothing) {
  RegisterBoth(kThis);
  const std::string before = Snapshot();
  for (const wchar_t* saved : {L"", L"1:a,-,-", L"1:a,-,-,1:b,-", L"1:a,-,-,1:~12", L"x:a,-,-,-",
                               L"1:a,-,-,1#abc", L"1:a|b,-,-,1:c", L"1;a,-,-,1:c"}) {
    SCOPED_TRACE(std::string(saved, saved + std::wcslen(saved)));
    EXPECT_FALSE(SavedSchemeHasCommand(saved));
    bool changed = true;
    std::wstring reason;
    EXPECT_FALSE(PutBackSchemeValues(place_, saved, changed, reason));
    EXPECT_FALSE(changed);
    EXPECT_EQ(Snapshot(), before);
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
