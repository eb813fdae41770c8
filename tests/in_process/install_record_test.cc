// The installation record's rules (src/scheme_registration/install_record.h), called in-process
// against a scratch key of the user's hive that stands in for HKEY_LOCAL_MACHINE: the record's key
// and value below it, created and deleted by the test. The folder of a file is a scratch file in
// %TEMP%.
#include <windows.h>

#include <string>

#include "base/win/scoped_handle.h"
#include "gtest/gtest.h"
#include "launcher_proxy/installation_names.h"
#include "launcher_proxy/registry_lookup.h"
#include "scheme_registration/install_record.h"
#include "test_support/exact_registry_value.h"
#include "test_support/scratch_key_fixture.h"

namespace scheme_registration {
namespace {

using launcher_proxy::kInstallFolderValue;
using launcher_proxy::kInstallKey;

const wchar_t kScratchKey[] = L"Software\\Tarnvale install record test";
const wchar_t kFolder[] = L"C:\\Games\\Tarnvale\\";

class InstallRecordTest : public test_support::ScratchKeyFixture {
 protected:
  InstallRecordTest() : ScratchKeyFixture(kScratchKey) {}
  void SetUp() override {
    ScratchKeyFixture::SetUp();
    // The record's own view; the flag is ignored below HKEY_CURRENT_USER.
    place_ = RegistryPlace{root(), KEY_WOW64_32KEY};
  }

  bool KeyExists() const { return ScratchKeyFixture::KeyExists(kInstallKey); }
  // The record as a string, "(absent)", or "(type N)".
  std::wstring Record() const { return TextAt(kInstallKey, kInstallFolderValue); }
  void SetRecord(DWORD type, const std::wstring& text, const wchar_t* name = kInstallFolderValue) {
    SetExact(kInstallKey, name, type, test_support::Utf16Bytes(text + L'\0'));
  }

  RegistryPlace place_;
};

// The record holds the folder as the proxy uses it: full, normalised, ending with its backslash.
TEST_F(InstallRecordTest, WritesTheFolderAsTheProxyUsesIt) {
  std::wstring too_long = L"C:\\";
  while (too_long.size() < launcher_proxy::kInstallFolderMaxChars) too_long += L"x";
  wchar_t temp[MAX_PATH + 1] = {};
  ::GetTempPathW(MAX_PATH + 1, temp);
  const std::wstring file = std::wstring(temp) + L"tarnvale install record test.exe";
  base::win::ScopedHandle created(::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr,
                                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(created.IsValid());
  created.Reset();
  const struct {
    const char* what;
    std::wstring given;
    std::wstring recorded;  // empty: refused, nothing written
  } kCases[] = {
      {"with its backslash", kFolder, kFolder},
      {"without it", L"C:\\Games\\Tarnvale", kFolder},
      {"doubled backslashes", L"C:\\Games\\\\Tarnvale\\\\", kFolder},
      {". and ..", L"C:\\Games\\x\\..\\.\\Tarnvale", kFolder},
      {"blanks and letters beyond ASCII", L"D:\\Spiele \u00c4\u00df \u0141",
       L"D:\\Spiele \u00c4\u00df \u0141\\"},
      {"a UNC share", L"\\\\server\\games\\Tarnvale", L"\\\\server\\games\\Tarnvale\\"},
      {"a relative folder", L"Games\\Tarnvale", L""},
      {"empty", L"", L""},
      {"longer than the proxy reads", too_long, L""},
      {"a file", file, L""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const Outcome outcome = WriteInstallRecord(place_, c.given);
    if (c.recorded.empty()) {
      EXPECT_EQ(outcome.result, Result::kFailed) << outcome.reason;
      EXPECT_FALSE(KeyExists());
    } else {
      EXPECT_EQ(outcome.result, Result::kDone) << outcome.reason;
      EXPECT_EQ(Record(), c.recorded);
    }
    Clear();
  }
  ::DeleteFileW(file.c_str());
}

// A later installation's write replaces the record; removal takes it only while it names this
// folder, however the folder is spelt, and the key goes with it when nothing else is in it.
TEST_F(InstallRecordTest, RemovalTakesTheRecordOnlyWhileItNamesThisFolder) {
  const struct {
    const char* what;
    DWORD type;
    std::wstring held;  // what the record holds when the uninstaller runs
    Result result;
  } kCases[] = {
      {"as written", REG_SZ, kFolder, Result::kDone},
      {"in other letter case", REG_SZ, L"c:\\GAMES\\tarnvale\\", Result::kDone},
      {"without the backslash", REG_SZ, L"C:\\Games\\Tarnvale", Result::kDone},
      {"rewritten by another installation", REG_SZ, L"D:\\Other\\Tarnvale\\", Result::kLeftAlone},
      {"a folder inside this one", REG_SZ, L"C:\\Games\\Tarnvale\\sub\\", Result::kLeftAlone},
      {"not a string", REG_DWORD, L"x", Result::kFailed},
  };
  for (const bool spelt_without_backslash : {false, true}) {
    for (const auto& c : kCases) {
      SCOPED_TRACE(std::string(c.what) +
                   (spelt_without_backslash ? ", removed as C:\\Games\\Tarnvale" : ""));
      ASSERT_EQ(WriteInstallRecord(place_, kFolder).result, Result::kDone);
      SetRecord(c.type, c.held);
      const std::wstring before = Record();
      const Outcome outcome =
          RemoveInstallRecord(place_, spelt_without_backslash ? L"C:\\Games\\Tarnvale" : kFolder);
      EXPECT_EQ(outcome.result, c.result) << outcome.reason;
      if (c.result == Result::kDone) {
        EXPECT_FALSE(KeyExists());
      } else {
        EXPECT_EQ(Record(), before);
      }
      Clear();
    }
  }
}

TEST_F(InstallRecordTest, RemovalKeepsOtherValuesAndChangesNothingWithoutARecord) {
  EXPECT_EQ(RemoveInstallRecord(place_, kFolder).result, Result::kDone) << "no key";
  EXPECT_FALSE(KeyExists());
  SetRecord(REG_SZ, L"kept", L"Another value");
  EXPECT_EQ(RemoveInstallRecord(place_, kFolder).result, Result::kDone) << "no value";
  ASSERT_EQ(WriteInstallRecord(place_, kFolder).result, Result::kDone);
  EXPECT_EQ(RemoveInstallRecord(place_, kFolder).result, Result::kDone);
  EXPECT_EQ(Record(), L"(absent)");
  EXPECT_TRUE(KeyExists()) << "the key of another value went";
  EXPECT_EQ(RemoveInstallRecord(place_, L"Tarnvale\\").result, Result::kFailed) << "relative";
}

// The rollback of a write or a removal puts the record back as it was before the installer ran,
// unless it names another installation by then.
TEST_F(InstallRecordTest, RestorePutsBackWhatWasThere) {
  const std::wstring kOther = L"D:\\Other\\Tarnvale\\";
  const struct {
    const char* what;
    std::wstring now;  // empty: absent
    std::wstring before;
    std::wstring after;  // empty: absent
  } kCases[] = {
      {"a write over none", kFolder, L"", L""},
      {"a write over another installation's", kFolder, kOther, kOther},
      {"a removal", L"", kFolder, kFolder},
      {"nothing before or after", L"", L"", L""},
      {"another installation's since", kOther, kFolder, kOther},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    if (!c.now.empty()) SetRecord(REG_SZ, c.now);
    const Outcome outcome = RestoreInstallRecord(place_, kFolder, c.before);
    EXPECT_NE(outcome.result, Result::kFailed) << outcome.reason;
    EXPECT_EQ(Record(), c.after.empty() ? L"(absent)" : c.after);
    if (c.after.empty()) {
      EXPECT_FALSE(KeyExists());
    }
    Clear();
  }
}

}  // namespace
}  // namespace scheme_registration
