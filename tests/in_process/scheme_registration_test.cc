// The scheme's registration rules (src/scheme_registration/), called in-process against a scratch
// key of the user's hive that stands in for HKEY_LOCAL_MACHINE: the same keys and values below
// it, created and deleted by the test. The files compared are scratch files in %TEMP%.
#include <windows.h>
#include <shlobj.h>
#include <winioctl.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "base/win/registry_key.h"
#include "base/win/scoped_handle.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "scheme_registration/command_parts.h"
#include "scheme_registration/installation_list.h"
#include "scheme_registration/reason_buffer.h"
#include "scheme_registration/registered_command.h"
#include "scheme_registration/registration_values.h"
#include "scheme_registration/registry_edit.h"
#include "scheme_registration/registry_entries.h"
#include "scheme_registration/same_file.h"
#include "scheme_registration/scheme_names.h"
#include "scheme_registration/scheme_registration.h"
#include "test_support/binary_folder.h"
#include "test_support/exact_registry_value.h"
#include "test_support/executable_facts.h"
#include "test_support/expected_registration.h"
#include "test_support/machine_snapshot.h"
#include "test_support/machine_state.h"
#include "test_support/scratch_key_fixture.h"

namespace scheme_registration {
namespace {

using launcher_proxy::kCapabilitiesKey;
using launcher_proxy::kProgIdKey;
using launcher_proxy::kRegisteredApplicationsKey;
using launcher_proxy::kSchemeKey;
using test_support::GuardedState;
using test_support::TakeSnapshot;
using ::testing::HasSubstr;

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

// A TarnvaleLauncherProxy.exe of the test's own, in a folder of its own in %TEMP%: an
// installation whose proxy is on disk. Both go with it (the file earlier when Remove() is called).
class ScratchProxy {
 public:
  explicit ScratchProxy(const std::wstring& folder_name)
      : folder_(TempFolder() + folder_name), path_(folder_ + L"\\TarnvaleLauncherProxy.exe") {
    ::CreateDirectoryW(folder_.c_str(), nullptr);
    base::win::ScopedHandle file(::CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr,
                                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    created_ = file.IsValid();
  }
  ~ScratchProxy() {
    Remove();
    ::RemoveDirectoryW(folder_.c_str());
  }
  void Remove() const { ::DeleteFileW(path_.c_str()); }
  const std::wstring& folder() const { return folder_; }
  const std::wstring& path() const { return path_; }
  bool created() const { return created_; }

 private:
  std::wstring folder_;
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

// UNC and device paths keep both leading backslashes when the doubled ones inside are folded.
TEST(SchemeRegistrationRulesTest, NormalisingKeepsTheLeadingSeparatorsOfUncAndDevicePaths) {
  const struct {
    const wchar_t* path;
    const wchar_t* normalised;
  } kCases[] = {
      {L"\\\\server\\share\\\\games\\TarnvaleLauncherProxy.exe",
       L"\\\\server\\share\\games\\TarnvaleLauncherProxy.exe"},
      {L"\\\\?\\C:\\Games\\tarnvale\\TarnvaleLauncherProxy.exe",
       L"\\\\?\\C:\\Games\\tarnvale\\TarnvaleLauncherProxy.exe"},
      {L"C:\\\\Games\\TarnvaleLauncherProxy.exe", L"C:\\Games\\TarnvaleLauncherProxy.exe"},
  };
  for (const auto& c : kCases) EXPECT_EQ(NormalizedFullPath(c.path), c.normalised) << c.path;
  EXPECT_FALSE(SameFile(L"\\\\server\\share\\TarnvaleLauncherProxy.exe",
                        L"\\server\\share\\TarnvaleLauncherProxy.exe"));
}

// Two files are one only by the same kind of ID on the same volume: two proxies on two drives
// may share a file index (each volume counts its own), and a 128-bit ID is never compared with a
// 64-bit index.
TEST(SchemeRegistrationRulesTest, FileIdentitiesMatchOnlyOnTheSameVolume) {
  FileIdentity proxy;
  proxy.kind = FileIdentity::Kind::kFileId128;
  proxy.volume = 0x1234567890ABCDEFull;
  proxy.id[0] = 0x2A;
  proxy.id[15] = 0x07;
  FileIdentity same = proxy;
  FileIdentity other_drive = proxy;
  other_drive.volume = 0x1234567890ABCDEEull;
  FileIdentity other_high_volume = proxy;
  other_high_volume.volume = 0x0234567890ABCDEFull;
  FileIdentity other_file = proxy;
  other_file.id[15] = 0x08;
  FileIdentity other_kind = proxy;
  other_kind.kind = FileIdentity::Kind::kFileIndex;
  EXPECT_TRUE(SameIdentity(proxy, same));
  EXPECT_FALSE(SameIdentity(proxy, other_drive)) << "the same index on another volume";
  EXPECT_FALSE(SameIdentity(proxy, other_high_volume)) << "the 64-bit serial's high half";
  EXPECT_FALSE(SameIdentity(proxy, other_file));
  EXPECT_FALSE(SameIdentity(proxy, other_kind));

  // What Windows gives for one file through two spellings is the same identity.
  ScratchFile file(L"tarnvale identity test.exe");
  ASSERT_TRUE(file.created());
  FileIdentity a, b;
  ASSERT_TRUE(IdentifyFile(file.path(), a));
  std::wstring upper = file.path();
  for (wchar_t& c : upper) c = static_cast<wchar_t>(std::towupper(c));
  ASSERT_TRUE(IdentifyFile(upper, b));
  EXPECT_TRUE(SameIdentity(a, b));
  EXPECT_FALSE(IdentifyFile(TempFolder(), a)) << "a folder is no file";
}

// A command that names the proxy by its 8.3 short name names the proxy; the short name is
// expanded before the names are compared.
TEST(SchemeRegistrationRulesTest, AShortNameIsTheLongOne) {
  ScratchProxy proxy(L"tarnvale short name test folder");
  ASSERT_TRUE(proxy.created());
  wchar_t short_path[MAX_PATH] = {};
  const DWORD length = ::GetShortPathNameW(proxy.path().c_str(), short_path, MAX_PATH);
  ASSERT_GT(length, 0u);
  ASSERT_LT(length, static_cast<DWORD>(MAX_PATH));
  const std::wstring short_name = short_path;
  // Windows gives no short name where a volume keeps none (8dot3name off): nothing to compare.
  if (short_name.substr(short_name.rfind(L'\\')).find(L'~') == std::wstring::npos) {
    GTEST_SKIP() << "the volume keeps no short names";
  }
  // What Windows itself expands the names to (%TEMP% may be spelt short too).
  wchar_t long_path[MAX_PATH] = {};
  ASSERT_GT(::GetLongPathNameW(proxy.path().c_str(), long_path, MAX_PATH), 0u);
  const std::wstring long_name = long_path;
  EXPECT_TRUE(NamesAProxy(short_name)) << short_name;
  EXPECT_TRUE(SameFile(short_name, proxy.path())) << short_name;
  EXPECT_EQ(LongPathOf(short_name), long_name);
  // A file that is gone keeps its folder's expansion only.
  const std::wstring short_folder = short_name.substr(0, short_name.rfind(L'\\'));
  const std::wstring long_folder = long_name.substr(0, long_name.rfind(L'\\'));
  EXPECT_EQ(LongPathOf(short_folder + L"\\gone.exe"), long_folder + L"\\gone.exe");
}

// Makes the empty folder |junction| a junction (a mount point) to |target|, a full path, as
// "mklink /J" does: the reparse data holds the NT name, then the name to show.
bool MakeJunction(HANDLE junction, const std::wstring& target) {
  const std::wstring nt_name = L"\\??\\" + target;
  const WORD nt_bytes = static_cast<WORD>(nt_name.size() * sizeof(wchar_t));
  const WORD print_bytes = static_cast<WORD>(target.size() * sizeof(wchar_t));
  // Tag, data length, reserved; then the mount point's four offsets and lengths; then the names,
  // each terminated.
  const WORD path_bytes =
      static_cast<WORD>(nt_bytes + sizeof(wchar_t) + print_bytes + sizeof(wchar_t));
  std::vector<BYTE> buffer(8 + 8 + path_bytes, 0);
  const auto put_word = [&](size_t at, WORD word) {
    std::memcpy(&buffer[at], &word, sizeof(word));
  };
  const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
  std::memcpy(&buffer[0], &tag, sizeof(tag));
  put_word(4, static_cast<WORD>(8 + path_bytes));
  put_word(8, 0);
  put_word(10, nt_bytes);
  put_word(12, static_cast<WORD>(nt_bytes + sizeof(wchar_t)));
  put_word(14, print_bytes);
  std::memcpy(&buffer[16], nt_name.data(), nt_bytes);
  std::memcpy(&buffer[16 + nt_bytes + sizeof(wchar_t)], target.data(), print_bytes);
  DWORD returned = 0;
  return ::DeviceIoControl(junction, FSCTL_SET_REPARSE_POINT, buffer.data(),
                           static_cast<DWORD>(buffer.size()), nullptr, 0, &returned,
                           nullptr) != FALSE;
}

// A path through a junction names the file it leads to: the same file ID.
TEST(SchemeRegistrationRulesTest, APathThroughAJunctionIsTheSameFile) {
  ScratchProxy proxy(L"tarnvale junction target");
  ASSERT_TRUE(proxy.created());
  const std::wstring junction = TempFolder() + L"tarnvale junction";
  ASSERT_TRUE(::CreateDirectoryW(junction.c_str(), nullptr));
  bool made = false;
  {
    base::win::ScopedHandle folder(
        ::CreateFileW(junction.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    made = folder.IsValid() && MakeJunction(folder.Get(), proxy.folder());
  }
  const std::wstring through = junction + L"\\TarnvaleLauncherProxy.exe";
  // Wine 8 keeps no junction on its Unix file system: .github/windows_tests.ps1 runs this case
  // on Windows, where the junction is made.
  if (made && ::GetFileAttributesW(through.c_str()) != INVALID_FILE_ATTRIBUTES) {
    EXPECT_TRUE(SameFile(through, proxy.path()));
  }
  ::RemoveDirectoryW(junction.c_str());
  if (!made) GTEST_SKIP() << "no junction can be made here";
}

// The reason in the caller's buffer: cut to fit with its terminator inside, never one past it.
TEST(SchemeRegistrationRulesTest, TheReasonFitsTheCallersBuffer) {
  const struct {
    const wchar_t* text;
    int units;
    const wchar_t* copied;
  } kCases[] = {
      {L"1234567", 8, L"1234567"},
      {L"12345678", 8, L"1234567"},  // Exactly fills it: the last unit is the terminator's.
      {L"123456789", 8, L"1234567"},
      {L"", 8, L""},
      {L"12", 1, L""},
  };
  for (const auto& c : kCases) {
    wchar_t buffer[10];
    for (wchar_t& unit : buffer) unit = L'#';
    CopyReason(c.text, buffer, c.units);
    EXPECT_EQ(std::wstring(buffer), c.copied) << c.text;
    for (int i = c.units; i < 10; ++i) EXPECT_EQ(buffer[i], L'#') << c.text << " unit " << i;
  }
  wchar_t untouched[2] = {L'#', L'#'};
  CopyReason(L"text", untouched, 0);
  CopyReason(L"text", nullptr, 2);
  EXPECT_EQ(untouched[0], L'#');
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
class SchemeRegistrationTest : public test_support::ScratchKeyFixture {
 protected:
  SchemeRegistrationTest() : ScratchKeyFixture(kScratchKey) {}
  void SetUp() override {
    ScratchKeyFixture::SetUp();
    place_ = RegistryPlace{root(), KEY_WOW64_64KEY};
  }

  std::string Snapshot() const {
    return TakeSnapshot(
        {GuardedState::RegistryKey(HKEY_CURRENT_USER, L"HKCU", kScratchKey, KEY_WOW64_64KEY)});
  }
  void SetValue(const std::wstring& key, const wchar_t* name, DWORD type,
                const std::wstring& text) {
    SetExact(key, name, type, test_support::Utf16Bytes(text + L'\0'));
  }
  void SetCommand(const std::wstring& command, DWORD type = REG_SZ) {
    SetValue(CommandKeyOf(Part::kScheme), nullptr, type, command);
  }
  // Every value of both parts, exactly as written for |proxy|.
  void ExpectRegisteredFor(const std::wstring& proxy) {
    for (const auto& values : {ExpectedRows(kExpectedSchemeValues, proxy),
                               ExpectedRows(kExpectedSettingsValues, proxy)}) {
      for (const RegistrationValue& value : values) {
        EXPECT_EQ(TextAt(value.key, value.name), value.data) << value.key << L" " << value.name;
      }
    }
  }
  // No key the registration owns, and not its value in the shared RegisteredApplications key.
  void ExpectNothingLeft() {
    for (const wchar_t* key : test_support::kExpectedOwnedKeys) EXPECT_FALSE(KeyExists(key)) << key;
    for (const RegistrationValue& value : ExpectedRows(kExpectedSettingsValues, L"")) {
      if (OwnerOf(value.key) == nullptr) {
        EXPECT_EQ(TextAt(value.key, value.name), L"(absent)") << value.key;
      }
    }
  }

  // The list of installations by its values' names, the most recently installed first (a value
  // that is not a REG_QWORD last).
  std::vector<std::wstring> Listed() const {
    std::vector<std::pair<std::uint64_t, std::wstring>> listed;
    base::win::RegistryKey key;
    if (key.Open(root(), InstallationsKey(), KEY_READ) == ERROR_SUCCESS) {
      for (const std::wstring& name : key.ValueNames()) {
        std::uint64_t number = 0;
        key.ReadQword(name, number);
        listed.emplace_back(number, name);
      }
    }
    std::sort(listed.rbegin(), listed.rend());
    std::vector<std::wstring> names;
    for (const auto& entry : listed) names.push_back(entry.second);
    return names;
  }
  void SetListed(const std::wstring& name, DWORD type, const void* data, DWORD bytes) {
    const BYTE* first = static_cast<const BYTE*>(data);
    SetExact(InstallationsKey(), name.c_str(), type, std::vector<BYTE>(first, first + bytes));
  }
  // The list taken off, once checked, so that a snapshot shows the registration alone.
  void TakeListOff() {
    base::win::DeleteRegistryTree(root(), InstallationsKey(), 0);
    base::win::DeleteRegistryKey(root(), ApplicationKey(), 0);  // Only while it is empty.
  }
  void ExpectRegistered(const ScratchProxy& proxy) { ExpectRegisteredFor(proxy.path()); }

  RegistryPlace place_;
};

using Listing = std::vector<std::wstring>;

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
  // Each of them REG_SZ: TextAt() names any other type.
  ExpectRegisteredFor(kProxy);

  EXPECT_EQ(Unregister(place_, kProxy).result, Result::kDone);
  ExpectNothingLeft();
}

TEST_F(SchemeRegistrationTest, InstallAndRepairTakeTheSchemeOnlyByTheRule) {
  const Occasion kInstall = Occasion::kInstall;
  const Occasion kRepair = Occasion::kRepair;
  const std::wstring this_one = L"\"C:\\GAMES\\tarnvale\\TarnvaleLauncherProxy.exe\" \"%1\"";
  ScratchProxy other_way(L"tarnvale other way");
  ASSERT_TRUE(other_way.created());
  const std::wstring elsewhere =
      L"\"" + other_way.folder() + L"\\tarnvalelauncherproxy.exe\" \"%1\"";
  const std::wstring gone = L"\"D:\\Gone way\\TarnvaleLauncherProxy.exe\" \"%1\"";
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
      // It hands links to nothing: taken, so that they reach this one.
      {L"another installation whose proxy is gone, at a repair", gone, REG_SZ, false, kRepair,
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
    // Listed whatever the registration: it is installed.
    EXPECT_EQ(Listed(), Listing{kProxy});
    if (c.result == Result::kDone) {
      ExpectRegisteredFor(kProxy);
    } else {
      TakeListOff();
      EXPECT_EQ(Snapshot(), before) << "changed what it left alone";
      EXPECT_THAT(outcome.reason, HasSubstr(c.reason));
    }
    Clear();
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
    TakeListOff();  // The list's part: TheSchemePassesToTheMostRecentInstallationLeft.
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
      EXPECT_EQ(TextAt(kSchemeKey, L"Another program's"), L"kept");
      EXPECT_EQ(TextAt(kSchemeKey, L""), L"(absent)");
      EXPECT_EQ(TextAt(kSchemeKey, L"URL Protocol"), L"(absent)");
      EXPECT_FALSE(KeyExists(std::wstring(kSchemeKey) + L"\\shell"));
      EXPECT_FALSE(KeyExists(std::wstring(kSchemeKey) + L"\\DefaultIcon"));
      EXPECT_FALSE(KeyExists(kProgIdKey));
      EXPECT_FALSE(KeyExists(kCapabilitiesKey));
      EXPECT_EQ(TextAt(kRegisteredApplicationsKey, L"Tarnvale Launcher Proxy"), L"(absent)");
      EXPECT_EQ(TextAt(kRegisteredApplicationsKey, L"Another application"), L"Software\\Other");
    } else {
      EXPECT_EQ(Snapshot(), before);
    }
    Clear();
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
  EXPECT_EQ(TextAt(CommandKeyOf(Part::kScheme), L""), L"\"C:\\Other\\other.exe\" \"%1\"");
  EXPECT_EQ(TextAt(kSchemeKey, L""), L"URL:Tarnvale Protocol");
  EXPECT_FALSE(KeyExists(kProgIdKey));
  EXPECT_FALSE(KeyExists(kCapabilitiesKey));
}

TEST_F(SchemeRegistrationTest, ARegistrationThatCannotBeReadIsLeftAsItIs) {
  ASSERT_EQ(Register(place_, kProxy, false).result, Result::kDone);
  SetValue(CommandKeyOf(Part::kScheme), nullptr, REG_DWORD, L"x");
  const std::string before_uninstall = Snapshot();
  Outcome outcome = Unregister(place_, kProxy);
  EXPECT_EQ(outcome.result, Result::kFailed);
  EXPECT_THAT(outcome.reason, HasSubstr(L"left as it is"));
  // The Settings entry still named this installation and went; the scheme is as it was.
  EXPECT_FALSE(KeyExists(kProgIdKey));
  EXPECT_EQ(TextAt(CommandKeyOf(Part::kScheme), L""), L"(type 4)");
  EXPECT_EQ(TextAt(kSchemeKey, L""), L"URL:Tarnvale Protocol");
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

// Three installations, removed in another order than installed: the scheme passes to the most
// recently installed one left, and with the last one everything goes, the list too.
TEST_F(SchemeRegistrationTest, TheSchemePassesToTheMostRecentInstallationLeft) {
  ScratchProxy first(L"tarnvale installation 1"), second(L"tarnvale installation 2"),
      third(L"tarnvale installation 3");
  for (const ScratchProxy* proxy : {&first, &second, &third}) {
    ASSERT_TRUE(proxy->created());
    ASSERT_EQ(Register(place_, proxy->path(), false).result, Result::kDone);
  }
  EXPECT_EQ(Listed(), (Listing{third.path(), second.path(), first.path()}));

  Outcome outcome = Unregister(place_, third.path());
  EXPECT_EQ(outcome.result, Result::kDone) << outcome.reason;
  EXPECT_THAT(outcome.reason, HasSubstr(L"passes to the installation that remains"));
  ExpectRegistered(second);
  outcome = Unregister(place_, first.path());
  EXPECT_EQ(outcome.result, Result::kLeftAlone) << outcome.reason;
  ExpectRegistered(second);
  EXPECT_EQ(Listed(), Listing{second.path()});
  EXPECT_EQ(Unregister(place_, second.path()).result, Result::kDone);
  ExpectNothingLeft();
}

// Entries whose proxy is gone count as absent: passed over, and dropped at the next change. An
// installation whose own file is gone (an uninstall after damage) still removes its registration.
TEST_F(SchemeRegistrationTest, AnInstallationWhoseProxyIsGoneIsPassedOver) {
  ScratchProxy first(L"tarnvale installation 1"), second(L"tarnvale installation 2"),
      third(L"tarnvale installation 3");
  for (const ScratchProxy* proxy : {&first, &second, &third}) {
    ASSERT_TRUE(proxy->created());
    ASSERT_EQ(Register(place_, proxy->path(), false).result, Result::kDone);
  }
  second.Remove();
  third.Remove();
  const Outcome outcome = Unregister(place_, third.path());
  EXPECT_EQ(outcome.result, Result::kDone) << outcome.reason;
  ExpectRegistered(first);
  EXPECT_EQ(Listed(), Listing{first.path()});
  first.Remove();
  EXPECT_EQ(Unregister(place_, first.path()).result, Result::kDone);
  ExpectNothingLeft();
}

TEST_F(SchemeRegistrationTest, AReinstallLeavesTheSchemeWithTheInstallationHoldingIt) {
  // As the kits install: a first install, or a reinstall once the installation is listed.
  const Occasion kAgain = Occasion::kInstallOrReinstall;
  ScratchProxy a(L"tarnvale installation a"), b(L"tarnvale installation b");
  ASSERT_TRUE(a.created() && b.created());
  ASSERT_EQ(Register(place_, a.path(), false, kAgain).result, Result::kDone);
  ASSERT_EQ(Register(place_, b.path(), false, kAgain).result, Result::kDone)
      << "a new installation";
  ExpectRegistered(b);

  Outcome outcome = Register(place_, a.path(), false, kAgain);
  EXPECT_EQ(outcome.result, Result::kLeftAlone) << outcome.reason;
  EXPECT_THAT(outcome.reason, HasSubstr(L"a reinstall leaves"));
  ExpectRegistered(b);
  EXPECT_EQ(Listed(), (Listing{a.path(), b.path()})) << "the reinstall is the most recent";
  EXPECT_EQ(Register(place_, a.path(), true, kAgain).result, Result::kDone)
      << "taken over when asked";
  ExpectRegistered(a);

  ASSERT_EQ(Register(place_, b.path(), true, kAgain).result, Result::kDone);
  b.Remove();
  outcome = Register(place_, a.path(), false, kAgain);
  EXPECT_EQ(outcome.result, Result::kDone) << "b's proxy is gone: " << outcome.reason;
  ExpectRegistered(a);
  EXPECT_EQ(Listed(), Listing{a.path()});

  // The package's install is never a reinstall: the next release takes the scheme by the
  // install rule (its repair is Occasion::kRepair).
  ScratchProxy c(L"tarnvale installation c");
  ASSERT_EQ(Register(place_, c.path(), false).result, Result::kDone);
  EXPECT_EQ(Register(place_, a.path(), false).result, Result::kDone);
  ExpectRegistered(a);
}

// What the list holds besides installations is dropped, and never handed the scheme.
TEST_F(SchemeRegistrationTest, AListWithOtherThingsInItNeverFailsARun) {
  ScratchProxy a(L"tarnvale installation a"), b(L"tarnvale installation b");
  ASSERT_TRUE(a.created() && b.created());
  const std::uint64_t high = 1000;
  SetListed(L"TarnvaleLauncherProxy.exe", REG_QWORD, &high, sizeof(high));
  SetListed(a.folder() + L"\\other.exe", REG_QWORD, &high, sizeof(high));
  SetListed(b.path(), REG_SZ, L"1", 2 * sizeof(wchar_t));
  ASSERT_EQ(Register(place_, a.path(), false).result, Result::kDone);
  ASSERT_EQ(Register(place_, b.path(), false).result, Result::kDone);
  EXPECT_EQ(Listed(), (Listing{b.path(), a.path()}));
  // Another program's file, listed after the fact: not a proxy, never handed the scheme.
  ScratchFile other(L"tarnvale installation a\\other.exe");
  ASSERT_TRUE(other.created());
  const std::uint64_t higher = 2000;
  SetListed(other.path(), REG_QWORD, &higher, sizeof(higher));
  SetListed(a.path() + L".gone\\TarnvaleLauncherProxy.exe", REG_QWORD, &higher, sizeof(higher));
  const Outcome outcome = Unregister(place_, b.path());
  EXPECT_EQ(outcome.result, Result::kDone) << outcome.reason;
  ExpectRegistered(a);
  EXPECT_EQ(Listed(), Listing{a.path()});
}

// A command that names an installation's proxy by its short name: the install rule sees a proxy
// (not another program) and the uninstall of that installation removes it.
TEST_F(SchemeRegistrationTest, ACommandWithTheProxysShortNameNamesTheProxy) {
  ScratchProxy proxy(L"tarnvale short name installation");
  ASSERT_TRUE(proxy.created());
  wchar_t short_path[MAX_PATH] = {};
  ASSERT_GT(::GetShortPathNameW(proxy.path().c_str(), short_path, MAX_PATH), 0u);
  const std::wstring short_name = short_path;
  if (short_name.substr(short_name.rfind(L'\\')).find(L'~') == std::wstring::npos) {
    GTEST_SKIP() << "the volume keeps no short names";
  }
  SetCommand(CommandFor(short_name));
  Outcome outcome = Register(place_, kProxy, false);
  EXPECT_EQ(outcome.result, Result::kDone) << outcome.reason;
  EXPECT_THAT(outcome.reason, HasSubstr(L"in place of another installation"));
  Clear();

  ASSERT_EQ(Register(place_, proxy.path(), false).result, Result::kDone);
  SetCommand(CommandFor(short_name));
  outcome = Unregister(place_, proxy.path());
  EXPECT_EQ(outcome.result, Result::kDone) << outcome.reason;
  ExpectNothingLeft();
}

// Uninstall goes by what it wrote, whatever another hand changed since: a description in other
// letter case (the data compared as Windows compares names), a key another program added.
TEST_F(SchemeRegistrationTest, UninstallRemovesWhatItWroteWhateverWasChangedBeside) {
  ASSERT_EQ(Register(place_, kProxy, false).result, Result::kDone);
  SetValue(kSchemeKey, nullptr, REG_SZ, L"url:tarnvale protocol");
  Outcome outcome = Unregister(place_, kProxy);
  EXPECT_EQ(outcome.result, Result::kDone) << outcome.reason;
  ExpectNothingLeft();

  ASSERT_EQ(Register(place_, kProxy, false).result, Result::kDone);
  const std::wstring edit = std::wstring(kSchemeKey) + L"\\shell\\edit\\command";
  SetValue(edit, nullptr, REG_SZ, L"\"C:\\Other\\editor.exe\" \"%1\"");
  outcome = Unregister(place_, kProxy);
  EXPECT_EQ(outcome.result, Result::kDone) << outcome.reason;
  EXPECT_EQ(TextAt(edit, L""), L"\"C:\\Other\\editor.exe\" \"%1\"");
  EXPECT_FALSE(KeyExists(std::wstring(kSchemeKey) + L"\\shell\\open"));
  EXPECT_FALSE(KeyExists(std::wstring(kSchemeKey) + L"\\DefaultIcon"));
  EXPECT_EQ(TextAt(kSchemeKey, L""), L"(absent)");
  EXPECT_EQ(TextAt(kSchemeKey, L"URL Protocol"), L"(absent)");
  EXPECT_FALSE(KeyExists(kProgIdKey));
}

// A write that fails partway (here: a key below which no lasting key can be made, as the registry
// refuses below a volatile one) undoes itself: no value and no new key is left, and the result
// says that nothing is registered.
TEST_F(SchemeRegistrationTest, AWriteThatFailsPartwayLeavesNothingNew) {
  base::win::RegistryKey classes, volatile_prog_id;
  ASSERT_EQ(classes.Create(root(), L"Software\\Classes", KEY_ALL_ACCESS), ERROR_SUCCESS);
  ASSERT_EQ(volatile_prog_id.Create(root(), kProgIdKey, KEY_ALL_ACCESS, REG_OPTION_VOLATILE),
            ERROR_SUCCESS);
  const std::string before = Snapshot();
  const Outcome outcome = Register(place_, kProxy, false);
  EXPECT_EQ(outcome.result, Result::kFailed) << outcome.reason;
  EXPECT_THAT(outcome.reason, HasSubstr(L"nothing is registered"));
  EXPECT_FALSE(KeyExists(kSchemeKey)) << "the scheme's keys were written before the failure";
  TakeListOff();
  EXPECT_EQ(Snapshot(), before);
}

// The link check's repair writes a per-user registration with its mark; an uninstall removes it
// for the uninstalling user while the mark names this installation's proxy.
TEST_F(SchemeRegistrationTest, TheLinkCheckRepairGoesWithTheProxyItNames) {
  const struct {
    const wchar_t* what;
    const wchar_t* mark;  // null: none
    bool removed;
  } kCases[] = {
      {L"this installation's, in other letter case",
       L"c:\\games\\TARNVALE\\TarnvaleLauncherProxy.exe", true},
      {L"another installation's", kProxyElsewhere, false},
      {L"not marked: the user's own", nullptr, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    base::win::RegistryKey user_key;
    ASSERT_EQ(user_key.Create(root(), L"User", KEY_ALL_ACCESS), ERROR_SUCCESS);
    const RegistryPlace user{user_key.Get(), KEY_WOW64_64KEY};
    std::vector<RegistrationValue> values = ValuesOf(Part::kSettings, kProxy);
    const std::vector<RegistrationValue> scheme = ValuesOf(Part::kScheme, kProxy);
    values.insert(values.end(), scheme.begin(), scheme.end());
    if (c.mark != nullptr)
      values.push_back({kSchemeKey, launcher_proxy::kLinkCheckRepairValue, c.mark});
    std::wstring reason;
    ASSERT_TRUE(RegistryWrite(user).Write(values, reason)) << reason;
    const std::string before = Snapshot();

    const Outcome outcome = UnregisterLinkCheckRepair(user, kProxy);
    EXPECT_EQ(outcome.result, Result::kDone) << outcome.reason;
    if (c.removed) {
      EXPECT_EQ(TextAt(L"User\\Software\\Classes\\tarnvale", launcher_proxy::kLinkCheckRepairValue),
                L"(absent)");
      EXPECT_FALSE(KeyExists(L"User\\Software\\Classes\\tarnvale"));
      EXPECT_FALSE(KeyExists(L"User\\Software\\Tarnvale Launcher Proxy"));
    } else {
      EXPECT_EQ(Snapshot(), before);
      EXPECT_TRUE(outcome.reason.empty()) << outcome.reason;
    }
    user_key.Close();
    Clear();
  }
}

// Listens, in this process, for the shell's association-changed notification: the shell sends
// or posts it to a window, whose procedure counts it. (Wine's shell32 sends it at once from the
// thread that calls SHChangeNotify; Windows delivers it from a thread of the shell's own, so the
// test pumps messages for it.)
class AssociationChanges {
 public:
  AssociationChanges() {
    WNDCLASSW window_class = {};
    window_class.lpfnWndProc = &AssociationChanges::WindowProcedure;
    window_class.hInstance = ::GetModuleHandleW(nullptr);
    window_class.lpszClassName = kClassName;
    ::RegisterClassW(&window_class);
    window_ = ::CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                window_class.hInstance, nullptr);
    SHChangeNotifyEntry everything = {nullptr, TRUE};
    if (window_ != nullptr) {
      registration_ = ::SHChangeNotifyRegister(
          window_, SHCNRF_ShellLevel | SHCNRF_InterruptLevel | SHCNRF_NewDelivery,
          SHCNE_ASSOCCHANGED, kMessage, 1, &everything);
    }
  }
  ~AssociationChanges() {
    if (registration_ != 0) ::SHChangeNotifyDeregister(registration_);
    if (window_ != nullptr) ::DestroyWindow(window_);
    ::UnregisterClassW(kClassName, ::GetModuleHandleW(nullptr));
  }
  bool listening() const { return registration_ != 0; }
  // Whether one arrived since the last call, within |wait_ms|: the shell may deliver it from a
  // thread of its own. An absence is only seen by waiting the whole time.
  bool ArrivedWithin(DWORD wait_ms) {
    const ULONGLONG end = ::GetTickCount64() + wait_ms;
    while (received_ == 0 && ::GetTickCount64() < end) {
      MSG message;
      while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&message);
      ::Sleep(10);
    }
    const bool arrived = received_ > 0;
    received_ = 0;
    return arrived;
  }

 private:
  static constexpr UINT kMessage = WM_APP + 25;
  static constexpr wchar_t kClassName[] = L"TarnvaleAssociationChangesTest";
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message != kMessage) return ::DefWindowProcW(window, message, w, l);
    LONG event = 0;
    PIDLIST_ABSOLUTE* pidls = nullptr;
    HANDLE lock = ::SHChangeNotification_Lock(reinterpret_cast<HANDLE>(w), static_cast<DWORD>(l),
                                              &pidls, &event);
    if (lock != nullptr) ::SHChangeNotification_Unlock(lock);
    if (event & SHCNE_ASSOCCHANGED) ++received_;
    return 0;
  }
  static inline int received_ = 0;
  HWND window_ = nullptr;
  ULONG registration_ = 0;
};

// Every change of the registration tells the shell, and a run that changes nothing does not.
TEST_F(SchemeRegistrationTest, TheShellIsToldOfEveryChange) {
  AssociationChanges changes;
  ASSERT_TRUE(changes.listening());
  const struct {
    const char* what;
    std::function<Outcome()> run;
    bool changed;
  } kSteps[] = {
      {"registered", [&] { return Register(place_, kProxy, false); }, true},
      {"registered again: the same values", [&] { return Register(place_, kProxy, false); }, false},
      {"another installation's uninstall", [&] { return Unregister(place_, kProxyElsewhere); },
       false},
      {"removed", [&] { return Unregister(place_, kProxy); }, true},
      {"removed again: nothing there", [&] { return Unregister(place_, kProxy); }, false},
  };
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.what);
    step.run();
    EXPECT_EQ(changes.ArrivedWithin(step.changed ? 5000 : 500), step.changed);
  }
}

}  // namespace
}  // namespace scheme_registration
