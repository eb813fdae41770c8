// What the package's rollback actions put back (src/scheme_registration/rollback.h), called
// in-process against a scratch key of the user's hive that stands in for HKEY_LOCAL_MACHINE.
// Wine's msiexec runs no rollback for a failed uninstall, so the rule is shown here; the Windows
// job runs the package's rolled-back uninstall itself (package_test).
#include "scheme_registration/rollback.h"

#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "base/win/scoped_handle.h"
#include "gtest/gtest.h"
#include "scheme_registration/registered_command.h"
#include "scheme_registration/registration_values.h"
#include "scheme_registration/registry_edit.h"
#include "scheme_registration/scheme_names.h"
#include "scheme_registration/scheme_registration.h"
#include "scheme_registration/scheme_values.h"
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
  // A value of any type under the scratch key, as another program's installer may write it.
  void WriteRaw(const std::wstring& key_path, const wchar_t* name, DWORD type,
                const std::vector<BYTE>& bytes) {
    base::win::ScopedRegistryKey key;
    ASSERT_EQ(::RegCreateKeyExW(root_.Get(), key_path.c_str(), 0, nullptr, 0, KEY_SET_VALUE,
                                nullptr, key.Receive(), nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(::RegSetValueExW(key.Get(), name, 0, type, bytes.empty() ? nullptr : bytes.data(),
                               static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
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
    WriteRaw(kSchemeKey, nullptr, REG_SZ, StringBytes(c.description));
    if (c.url_protocol) WriteRaw(kSchemeKey, launcher_proxy::kUrlProtocolValue, REG_SZ, {0, 0});
    if (c.icon) WriteRaw(icon_key, nullptr, REG_EXPAND_SZ, StringBytes(L"%SystemRoot%\\o.ico,1"));
    WriteRaw(command_key, nullptr, c.command_type, StringBytes(c.command));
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
  WriteRaw(kSchemeKey, nullptr, REG_BINARY, {1, 2, 3});
  WriteRaw(kSchemeKey, launcher_proxy::kUrlProtocolValue, REG_DWORD, {1, 0, 0, 0});
  WriteRaw(std::wstring(kSchemeKey) + L"\\" + launcher_proxy::kIconSubkey, nullptr, REG_SZ,
           {L'o', 0, L'k'});
  WriteRaw(CommandKeyOf(Part::kScheme), nullptr, REG_SZ, StringBytes(L"other.exe %1"));
  const std::string before = SchemeSnapshot();
  const std::wstring saved = SaveSchemeValues(place_);
  ASSERT_EQ(Register(place_, kThis, true).result, Result::kDone);
  const Outcome outcome = UndoRegister(place_, kThis, L"other.exe", saved);
  EXPECT_EQ(outcome.result, Result::kDone) << outcome.reason;
  EXPECT_EQ(SchemeSnapshot(), before) << outcome.reason;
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
