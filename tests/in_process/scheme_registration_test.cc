// The scheme's registration rules (src/scheme_registration/), called in-process against a scratch
// key of the user's hive that stands in for HKEY_LOCAL_MACHINE: the same keys and values below
// it, created and deleted by the test. The files compared are scratch files in %TEMP%.
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cwchar>
#include <cwctype>
#include <iterator>
#include <string>
#include <vector>

#include "base/win/scoped_handle.h"
#include "gtest/gtest.h"
#include "launcher_proxy/scheme_names.h"
#include "scheme_registration/command_parts.h"
#include "scheme_registration/registered_command.h"
#include "scheme_registration/registration_values.h"
#include "scheme_registration/registry_entries.h"
#include "scheme_registration/same_file.h"
#include "scheme_registration/scheme_registration.h"
#include "test_support/binary_folder.h"
#include "test_support/exact_registry_value.h"
#include "test_support/executable_facts.h"
#include "test_support/expected_registration.h"
#include "test_support/machine_snapshot.h"
#include "test_support/machine_state.h"

namespace scheme_registration {
namespace {

using launcher_proxy::kCapabilitiesKey;
using launcher_proxy::kProgIdKey;
using launcher_proxy::kRegisteredApplicationsKey;
using launcher_proxy::kSchemeKey;
using test_support::GuardedState;
using test_support::TakeSnapshot;

const wchar_t kScratchKey[] = L"Software\\Tarnvale scheme registration test";

using test_support::ExpectedValue;
using test_support::kExpectedSchemeValues;
using test_support::kExpectedSettingsValues;

// The tests' literal rows (test_support/expected_registration.h) for |proxy|.
template <size_t kCount>
std::vector<RegistrationValue> ExpectedRows(const ExpectedValue (&rows)[kCount],
                                            const std::wstring& proxy) {
  std::vector<RegistrationValue> values;
  for (const ExpectedValue& row : rows) {
    values.push_back({row.key, row.name ? row.name : L"", test_support::ExpectedData(row, proxy)});
  }
  return values;
}

// The key of test_support::kExpectedOwnedKeys that |key| is or lies below; null: none.
const wchar_t* OwnerOf(const std::wstring& key) {
  for (const wchar_t* owned : test_support::kExpectedOwnedKeys) {
    if (key == owned || key.rfind(std::wstring(owned) + L"\\", 0) == 0) return owned;
  }
  return nullptr;
}

std::wstring TempFolder() {
  wchar_t folder[MAX_PATH + 1] = {};
  ::GetTempPathW(MAX_PATH + 1, folder);
  return folder;
}

// A file of the test's own in %TEMP%, deleted with it.
class ScratchFile {
 public:
  explicit ScratchFile(const std::wstring& name) : path_(TempFolder() + name) {
    base::win::ScopedHandle file(::CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                               FILE_ATTRIBUTE_NORMAL, nullptr));
    created_ = file.IsValid();
  }
  ~ScratchFile() {
    if (created_) ::DeleteFileW(path_.c_str());
  }
  const std::wstring& path() const { return path_; }
  bool created() const { return created_; }

 private:
  std::wstring path_;
  bool created_ = false;
};

TEST(SchemeRegistrationRulesTest, TheProgramOfACommandIsItsQuotedPartOrItsFirstWord) {
  const struct {
    const wchar_t* command;
    const wchar_t* program;
  } kCases[] = {
      {L"\"C:\\Games\\a b\\TarnvaleLauncherProxy.exe\" \"%1\"",
       L"C:\\Games\\a b\\TarnvaleLauncherProxy.exe"},
      {L"C:\\Games\\TarnvaleLauncherProxy.exe \"%1\"", L"C:\\Games\\TarnvaleLauncherProxy.exe"},
      {L"  \t\"C:\\x.exe\"%1", L"C:\\x.exe"},
      {L"\"C:\\no end quote.exe %1", L"C:\\no end quote.exe %1"},
      {L"C:\\Program Files\\x.exe %1", L"C:\\Program"},
      {L"", L""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ParseCommand(c.command).program, c.program) << c.command;
  }
}

TEST(SchemeRegistrationRulesTest, PathsAreComparedAsFiles) {
  ScratchFile file(L"tarnvale same file test.exe");
  ASSERT_TRUE(file.created());
  const std::wstring path = file.path();
  std::wstring upper = path;
  for (wchar_t& c : upper) c = static_cast<wchar_t>(std::towupper(c));
  std::wstring doubled = path;
  doubled.insert(doubled.rfind(L'\\'), L"\\");
  std::wstring slashed = path;
  slashed[slashed.rfind(L'\\')] = L'/';
  const std::wstring folder = path.substr(0, path.rfind(L'\\'));
  const std::wstring name = path.substr(path.rfind(L'\\') + 1);
  const std::wstring dotted = folder + L"\\.\\sub\\..\\" + name;
  const std::wstring link = TempFolder() + L"tarnvale same file link.exe";
  const bool linked = ::CreateHardLinkW(link.c_str(), path.c_str(), nullptr) != FALSE;
  ScratchFile other(L"tarnvale other file test.exe");

  EXPECT_TRUE(SameFile(path, path));
  EXPECT_TRUE(SameFile(path, upper)) << "letter case";
  EXPECT_TRUE(SameFile(path, doubled)) << "doubled backslash";
  EXPECT_TRUE(SameFile(path, slashed)) << "forward slash";
  EXPECT_TRUE(SameFile(path, dotted)) << ". and ..";
  if (linked) {
    EXPECT_TRUE(SameFile(path, link)) << "a hard link: the same volume and file index";
    ::DeleteFileW(link.c_str());
  }
  EXPECT_FALSE(SameFile(path, other.path()));
  EXPECT_FALSE(SameFile(path, name)) << "a relative path names no file of its own";
  EXPECT_FALSE(SameFile(L"", L""));
  // Files that do not exist: the same only by their normalised paths.
  EXPECT_TRUE(
      SameFile(L"C:\\Gone\\\\TarnvaleLauncherProxy.exe", L"c:\\gone\\tarnvalelauncherproxy.EXE"));
  EXPECT_FALSE(
      SameFile(L"C:\\Gone\\TarnvaleLauncherProxy.exe", L"C:\\Other\\TarnvaleLauncherProxy.exe"));
  EXPECT_EQ(NormalizedFullPath(L"C:\\Games\\\\tarnvale\\\\TarnvaleLauncherProxy.exe"),
            L"C:\\Games\\tarnvale\\TarnvaleLauncherProxy.exe");
  EXPECT_TRUE(NamesAProxy(L"D:\\x\\tarnvalelauncherproxy.EXE"));
  EXPECT_FALSE(NamesAProxy(L"D:\\x\\NotTarnvaleLauncherProxy.exe"));
}

// The DLL the installers load: a 32-bit image (NSIS and Inno Setup installers are 32-bit
// programs) with its runtime linked in, importing Windows' own DLLs only, with the loader's
// hardening bits.
TEST(SchemeRegistrationDllTest, IsA32BitImageThatImportsSystemDllsOnly) {
  test_support::ExecutableFacts facts;
  ASSERT_TRUE(test_support::ReadExecutableFacts(
      test_support::BinaryFolder() + L"TarnvaleSchemeRegistration.dll", facts));
  EXPECT_EQ(facts.machine, IMAGE_FILE_MACHINE_I386);
  EXPECT_FALSE(facts.is_64_bit);
  const WORD hardening = IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE | IMAGE_DLLCHARACTERISTICS_NX_COMPAT;
  EXPECT_EQ(facts.dll_characteristics & hardening, hardening);
  for (std::string dll : facts.imported_dlls) {
    for (char& c : dll) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_TRUE(dll == "kernel32.dll" || dll == "advapi32.dll" || dll == "msi.dll" ||
                dll == "msvcrt.dll")
        << dll;
  }
  EXPECT_TRUE(facts.delay_loaded_dlls.empty());
}

// The registration written below a scratch key of HKEY_CURRENT_USER, as it is below
// HKEY_LOCAL_MACHINE.
class SchemeRegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DWORD disposition = 0;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, kScratchKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                                nullptr, root_.Receive(), &disposition),
              ERROR_SUCCESS);
    ASSERT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY))
        << "the scratch key was there before the test";
    created_ = true;
    place_ = RegistryPlace{root_.Get(), KEY_WOW64_64KEY};
  }
  void TearDown() override {
    root_.Reset();
    if (created_) ::RegDeleteTreeW(HKEY_CURRENT_USER, kScratchKey);
  }

  std::string Snapshot() const {
    return TakeSnapshot(
        {GuardedState::RegistryKey(HKEY_CURRENT_USER, L"HKCU", kScratchKey, KEY_WOW64_64KEY)});
  }
  bool KeyExists(const std::wstring& key) const {
    base::win::ScopedRegistryKey opened;
    return ::RegOpenKeyExW(root_.Get(), key.c_str(), 0, KEY_READ, opened.Receive()) ==
           ERROR_SUCCESS;
  }
  // The value as a string, or "(absent)".
  std::wstring Value(const std::wstring& key, const std::wstring& name) const {
    wchar_t data[1024] = {};
    DWORD bytes = sizeof(data) - sizeof(wchar_t);
    DWORD type = REG_NONE;
    if (::RegGetValueW(root_.Get(), key.c_str(), name.empty() ? nullptr : name.c_str(),
                       RRF_RT_ANY | RRF_NOEXPAND, &type, data, &bytes) != ERROR_SUCCESS) {
      return L"(absent)";
    }
    return type == REG_SZ ? std::wstring(data) : L"(type " + std::to_wstring(type) + L")";
  }
  void SetValue(const std::wstring& key, const wchar_t* name, DWORD type,
                const std::wstring& text) {
    base::win::ScopedRegistryKey opened;
    ASSERT_EQ(::RegCreateKeyExW(root_.Get(), key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                opened.Receive(), nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(test_support::SetExactValue(opened.Get(), name, type,
                                          test_support::Utf16Bytes(text + L'\0')),
              ERROR_SUCCESS);
  }
  void SetCommand(const std::wstring& command, DWORD type = REG_SZ) {
    SetValue(CommandKeyOf(Part::kScheme), nullptr, type, command);
  }
  // Every value of both parts, exactly as written for |proxy|.
  void ExpectRegisteredFor(const std::wstring& proxy) {
    for (const auto& values : {ExpectedRows(kExpectedSchemeValues, proxy),
                               ExpectedRows(kExpectedSettingsValues, proxy)}) {
      for (const RegistrationValue& value : values) {
        EXPECT_EQ(Value(value.key, value.name), value.data) << value.key << L" " << value.name;
      }
    }
  }
  // No key the registration owns, and not its value in the shared RegisteredApplications key.
  void ExpectNothingLeft() {
    for (const wchar_t* key : test_support::kExpectedOwnedKeys) EXPECT_FALSE(KeyExists(key)) << key;
    for (const RegistrationValue& value : ExpectedRows(kExpectedSettingsValues, L"")) {
      if (OwnerOf(value.key) == nullptr) {
        EXPECT_EQ(Value(value.key, value.name), L"(absent)") << value.key;
      }
    }
  }

  base::win::ScopedRegistryKey root_;
  bool created_ = false;
  RegistryPlace place_;
};

const wchar_t kProxy[] = L"C:\\Games\\tarnvale\\TarnvaleLauncherProxy.exe";
const wchar_t kProxyElsewhere[] = L"D:\\Other way\\TarnvaleLauncherProxy.exe";

// The list the registration writes (scheme_registration/registry_entries.h) against the tests'
// own statement of it, row for row and in order: each part's command last, which its removal
// relies on. The keys that a part removes when they are left empty: every one of its own, each
// before its parent, and none that others share.
TEST(SchemeRegistrationRulesTest, TheListIsTheExpectedRegistration) {
  const std::wstring proxy = L"C:\\Games\\tarnvale\\TarnvaleLauncherProxy.exe";
  const struct {
    Part part;
    std::vector<RegistrationValue> expected;
  } kParts[] = {{Part::kScheme, ExpectedRows(kExpectedSchemeValues, proxy)},
                {Part::kSettings, ExpectedRows(kExpectedSettingsValues, proxy)}};
  for (const auto& p : kParts) {
    SCOPED_TRACE(p.part == Part::kScheme ? "the scheme" : "the Settings entry");
    const std::vector<RegistrationValue> values = ValuesOf(p.part, proxy);
    ASSERT_EQ(values.size(), p.expected.size());
    for (size_t i = 0; i < values.size(); ++i) {
      EXPECT_EQ(values[i].key, p.expected[i].key) << i;
      EXPECT_EQ(values[i].name, p.expected[i].name) << i;
      EXPECT_EQ(values[i].data, p.expected[i].data) << i;
    }
    EXPECT_EQ(CommandKeyOf(p.part), p.expected.back().key);

    const std::vector<std::wstring> keys = KeysOf(p.part);
    const auto position = [&keys](const std::wstring& key) {
      return std::find(keys.begin(), keys.end(), key) - keys.begin();
    };
    for (const RegistrationValue& value : p.expected) {
      const wchar_t* owner = OwnerOf(value.key);
      if (owner == nullptr) {
        EXPECT_EQ(position(value.key), static_cast<ptrdiff_t>(keys.size())) << value.key;
        continue;
      }
      // The value's key and each parent up to the owned key, each after its subkeys.
      ptrdiff_t below = -1;
      for (std::wstring key = value.key; key.size() >= wcslen(owner);
           key.resize(key.rfind(L'\\'))) {
        ASSERT_LT(position(key), static_cast<ptrdiff_t>(keys.size())) << key;
        EXPECT_GT(position(key), below) << key;
        below = position(key);
        if (key.size() == wcslen(owner)) break;
      }
    }
    for (const std::wstring& key : keys) EXPECT_NE(OwnerOf(key), nullptr) << key;
  }
  // The keys removed whole, keys and all, by the per-user remove file.
  std::vector<std::wstring> owned = OwnedKeysOf(Part::kScheme);
  for (const std::wstring& key : OwnedKeysOf(Part::kSettings)) owned.push_back(key);
  EXPECT_EQ(owned, std::vector<std::wstring>(std::begin(test_support::kExpectedOwnedKeys),
                                             std::end(test_support::kExpectedOwnedKeys)));
}

TEST_F(SchemeRegistrationTest, RegistersEveryValueExactly) {
  const Outcome outcome = Register(place_, kProxy, false);
  EXPECT_EQ(outcome.result, Result::kDone) << outcome.reason;
  // Each of them REG_SZ: Value() names any other type.
  ExpectRegisteredFor(kProxy);

  EXPECT_EQ(Unregister(place_, kProxy).result, Result::kDone);
  ExpectNothingLeft();
}

TEST_F(SchemeRegistrationTest, InstallAndRepairTakeTheSchemeOnlyByTheRule) {
  const Occasion kInstall = Occasion::kInstall;
  const Occasion kRepair = Occasion::kRepair;
  const std::wstring this_one = L"\"C:\\GAMES\\tarnvale\\TarnvaleLauncherProxy.exe\" \"%1\"";
  const std::wstring elsewhere = L"\"D:\\Other way\\tarnvalelauncherproxy.exe\" \"%1\"";
  const std::wstring other = L"\"C:\\Other\\other.exe\" \"%1\"";
  const struct {
    const wchar_t* what;
    std::wstring command;  // empty: none
    DWORD type;
    bool take_over;
    Occasion occasion;
    Result result;
    const wchar_t* reason;  // a part of it, when the registration is not taken
  } kCases[] = {
      {L"none", L"", REG_SZ, false, kInstall, Result::kDone, L""},
      {L"none, at a repair", L"", REG_SZ, false, kRepair, Result::kDone, L""},
      {L"an empty command", L"\"\" \"%1\"", REG_SZ, false, kInstall, Result::kDone, L""},
      {L"this installation", this_one, REG_SZ, false, kInstall, Result::kDone, L""},
      {L"this installation, at a repair", this_one, REG_SZ, false, kRepair, Result::kDone, L""},
      {L"another installation", elsewhere, REG_SZ, false, kInstall, Result::kDone, L""},
      {L"another installation, at a repair", elsewhere, REG_SZ, false, kRepair, Result::kLeftAlone,
       L"registered to another installation of the proxy"},
      {L"another installation, at a repair, taken over", elsewhere, REG_SZ, true, kRepair,
       Result::kDone, L""},
      {L"a proxy through a variable", L"\"%SystemDrive%\\x\\TarnvaleLauncherProxy.exe\" \"%1\"",
       REG_EXPAND_SZ, false, kInstall, Result::kDone, L""},
      {L"another program", other, REG_SZ, false, kInstall, Result::kLeftAlone,
       L"registered to another program"},
      {L"another program, at a repair", other, REG_SZ, false, kRepair, Result::kLeftAlone,
       L"registered to another program"},
      {L"another program, unquoted", L"C:\\Other\\other.exe %1", REG_SZ, false, kInstall,
       Result::kLeftAlone, L"registered to another program"},
      {L"another program, taken over", other, REG_SZ, true, kInstall, Result::kDone, L""},
      {L"not a string", L"\"C:\\Other\\other.exe\"", REG_BINARY, true, kInstall, Result::kFailed,
       L"is not a string"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    if (!c.command.empty()) SetCommand(c.command, c.type);
    const std::string before = Snapshot();
    const Outcome outcome = Register(place_, kProxy, c.take_over, c.occasion);
    EXPECT_EQ(outcome.result, c.result) << outcome.reason;
    if (c.result == Result::kDone) {
      ExpectRegisteredFor(kProxy);
    } else {
      EXPECT_EQ(Snapshot(), before) << "changed what it left alone";
      EXPECT_NE(outcome.reason.find(c.reason), std::wstring::npos) << outcome.reason;
    }
    ASSERT_EQ(::RegDeleteTreeW(root_.Get(), nullptr), ERROR_SUCCESS);
  }
}

TEST_F(SchemeRegistrationTest, UninstallRemovesOnlyWhatNamesThisInstallation) {
  const struct {
    const wchar_t* what;
    std::wstring registered_as;  // How the command spells this installation's proxy
    DWORD type;
    Result result;
  } kCases[] = {
      {L"as written", kProxy, REG_SZ, Result::kDone},
      {L"in other letter case", L"c:\\games\\TARNVALE\\TarnvaleLauncherProxy.EXE", REG_SZ,
       Result::kDone},
      {L"with a doubled backslash", L"C:\\Games\\\\tarnvale\\TarnvaleLauncherProxy.exe", REG_SZ,
       Result::kDone},
      {L"through a variable", L"%TARNVALE_TEST_GAMES%\\tarnvale\\TarnvaleLauncherProxy.exe",
       REG_EXPAND_SZ, Result::kDone},
      {L"another installation", kProxyElsewhere, REG_SZ, Result::kLeftAlone},
      {L"another program", L"C:\\Games\\tarnvale\\TarnvaleLauncher.exe", REG_SZ,
       Result::kLeftAlone},
  };
  ASSERT_TRUE(::SetEnvironmentVariableW(L"TARNVALE_TEST_GAMES", L"C:\\Games"));
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Register(place_, kProxy, false).result, Result::kDone);
    // Another program's value in the scheme's key and in RegisteredApplications stays.
    SetValue(kSchemeKey, L"Another program's", REG_SZ, L"kept");
    SetValue(kRegisteredApplicationsKey, L"Another application", REG_SZ, L"Software\\Other");
    const std::wstring command = L"\"" + c.registered_as + L"\" \"%1\"";
    SetCommand(command, c.type);
    SetValue(std::wstring(kProgIdKey) + L"\\shell\\open\\command", nullptr, c.type, command);
    const std::string before = Snapshot();

    const Outcome outcome = Unregister(place_, kProxy);
    EXPECT_EQ(outcome.result, c.result) << outcome.reason;
    if (c.result == Result::kDone) {
      EXPECT_EQ(Value(kSchemeKey, L"Another program's"), L"kept");
      EXPECT_EQ(Value(kSchemeKey, L""), L"(absent)");
      EXPECT_EQ(Value(kSchemeKey, L"URL Protocol"), L"(absent)");
      EXPECT_FALSE(KeyExists(std::wstring(kSchemeKey) + L"\\shell"));
      EXPECT_FALSE(KeyExists(std::wstring(kSchemeKey) + L"\\DefaultIcon"));
      EXPECT_FALSE(KeyExists(kProgIdKey));
      EXPECT_FALSE(KeyExists(kCapabilitiesKey));
      EXPECT_EQ(Value(kRegisteredApplicationsKey, L"Tarnvale Launcher Proxy"), L"(absent)");
      EXPECT_EQ(Value(kRegisteredApplicationsKey, L"Another application"), L"Software\\Other");
    } else {
      EXPECT_EQ(Snapshot(), before);
    }
    ASSERT_EQ(::RegDeleteTreeW(root_.Get(), nullptr), ERROR_SUCCESS);
  }
  ::SetEnvironmentVariableW(L"TARNVALE_TEST_GAMES", nullptr);
}

// Each part by its own command: another program took the scheme after the install, the Settings
// entry still names this installation and goes with it.
TEST_F(SchemeRegistrationTest, EachPartIsOwnedOnItsOwn) {
  ASSERT_EQ(Register(place_, kProxy, false).result, Result::kDone);
  SetCommand(L"\"C:\\Other\\other.exe\" \"%1\"");
  const Outcome outcome = Unregister(place_, kProxy);
  EXPECT_EQ(outcome.result, Result::kLeftAlone) << outcome.reason;
  EXPECT_EQ(Value(CommandKeyOf(Part::kScheme), L""), L"\"C:\\Other\\other.exe\" \"%1\"");
  EXPECT_EQ(Value(kSchemeKey, L""), L"URL:Tarnvale Protocol");
  EXPECT_FALSE(KeyExists(kProgIdKey));
  EXPECT_FALSE(KeyExists(kCapabilitiesKey));
}

TEST_F(SchemeRegistrationTest, ARegistrationThatCannotBeReadIsLeftAsItIs) {
  ASSERT_EQ(Register(place_, kProxy, false).result, Result::kDone);
  SetValue(CommandKeyOf(Part::kScheme), nullptr, REG_DWORD, L"x");
  const std::string before_uninstall = Snapshot();
  Outcome outcome = Unregister(place_, kProxy);
  EXPECT_EQ(outcome.result, Result::kFailed);
  EXPECT_NE(outcome.reason.find(L"left as it is"), std::wstring::npos) << outcome.reason;
  // The Settings entry still named this installation and went; the scheme is as it was.
  EXPECT_FALSE(KeyExists(kProgIdKey));
  EXPECT_EQ(Value(CommandKeyOf(Part::kScheme), L""), L"(type 4)");
  EXPECT_EQ(Value(kSchemeKey, L""), L"URL:Tarnvale Protocol");
  EXPECT_NE(Snapshot(), before_uninstall);
}

TEST_F(SchemeRegistrationTest, APathThatIsNoFullProxyPathChangesNothing) {
  const std::string before = Snapshot();
  for (const wchar_t* path : {L"", L"TarnvaleLauncherProxy.exe", L"C:\\Games\\other.exe"}) {
    EXPECT_EQ(Register(place_, path, true).result, Result::kFailed) << path;
    EXPECT_EQ(Unregister(place_, path).result, Result::kFailed) << path;
  }
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(SchemeRegistrationTest, TheRegisteredPathIsTheNormalisedOne) {
  EXPECT_EQ(Register(place_, L"C:\\Games\\\\tarnvale\\\\TarnvaleLauncherProxy.exe", false).result,
            Result::kDone);
  ExpectRegisteredFor(kProxy);
  EXPECT_EQ(Unregister(place_, L"c:\\games\\tarnvale\\TarnvaleLauncherProxy.exe").result,
            Result::kDone);
  ExpectNothingLeft();
}

}  // namespace
}  // namespace scheme_registration
