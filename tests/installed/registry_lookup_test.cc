// How the proxy reads the installation record. Every case also has a launcher in the Program
// Files folder, so a record that is refused shows as a start from there; and one in the proxy's
// current directory, which must never be the one started.
#include <windows.h>

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "test_support/installation_test.h"

namespace test_support {
namespace {

using launcher_proxy::kExitLauncherStarted;

enum class StartedFrom { kRecordedFolder, kProgramFiles };

struct RecordCase {
  const char* name;
  DWORD type;
  std::vector<BYTE> data;
  StartedFrom expected;
  RecordWriter writer = RecordWriter::k32BitInstaller;
};

std::vector<BYTE> OddLength(std::vector<BYTE> bytes) {
  bytes.push_back(0);
  return bytes;
}

class RegistryLookupTest : public InstallationTest {
 protected:
  void SetUp() override {
    InstallationTest::SetUp();
    if (ChangesRefused()) return;
    recorded_ = ScratchFolder() + L"registry install\\";
    InstallLauncherIn(recorded_);
    InstallLauncherIn(ProgramFilesInstallFolder());
    InstallLauncherIn(ScratchFolder());  // The proxy's current directory.
  }

  std::wstring recorded_;
};

TEST_F(RegistryLookupTest, AcceptsOnlyAWellFormedFullPathRecord) {
  const std::wstring& r = recorded_;
  const std::wstring unterminated = r.substr(0, r.size() - 1);
  std::wstring fills_260 = r + L'\0';
  fills_260.resize(259, L'x');
  fills_260 += L'\0';
  const std::wstring fills_261 = fills_260.substr(0, 259) + L"x" + L'\0';
  const std::wstring directory_named_like_launcher = ScratchFolder() + L"decoy\\";
  MakeFolders(directory_named_like_launcher + launcher_proxy::kLauncherFileName);

  const RecordCase kCases[] = {
      {"folder ending in a backslash", REG_SZ, Utf16Bytes(r + L'\0'), StartedFrom::kRecordedFolder},
      {"expandable string", REG_EXPAND_SZ, Utf16Bytes(r + L'\0'), StartedFrom::kRecordedFolder},
      {"text after the first terminator", REG_SZ, Utf16Bytes(r + L'\0' + L"junk" + L'\0'),
       StartedFrom::kRecordedFolder},
      {"260 units with the terminator", REG_SZ, Utf16Bytes(fills_260), StartedFrom::kRecordedFolder},
      {"261 units", REG_SZ, Utf16Bytes(fills_261), StartedFrom::kProgramFiles},
      {"environment reference is not expanded", REG_EXPAND_SZ,
       Utf16Bytes(L"%TEMP%\\tarnvale tests\\registry install\\" + std::wstring(1, L'\0')),
       StartedFrom::kProgramFiles},
      {"no trailing backslash", REG_SZ, Utf16Bytes(unterminated + L'\0'),
       StartedFrom::kProgramFiles},
      {"only a terminator", REG_SZ, Utf16Bytes(std::wstring(1, L'\0')), StartedFrom::kProgramFiles},
      {"relative folder", REG_SZ, Utf16Bytes(L"registry install\\" + std::wstring(1, L'\0')),
       StartedFrom::kProgramFiles},
      {"drive-relative folder", REG_SZ, Utf16Bytes(L"C:registry install\\" + std::wstring(1, L'\0')),
       StartedFrom::kProgramFiles},
      // Stored exactly so: the writers keep RegSetValueExW from adding one (test_install_record.h).
      {"no terminator in the data", REG_SZ, Utf16Bytes(r), StartedFrom::kProgramFiles},
      {"odd byte count", REG_SZ, OddLength(Utf16Bytes(r + L'\0')), StartedFrom::kProgramFiles},
      {"no data at all", REG_SZ, {}, StartedFrom::kProgramFiles},
      {"multi-string", REG_MULTI_SZ, Utf16Bytes(r + L'\0' + L'\0'), StartedFrom::kProgramFiles},
      {"binary", REG_BINARY, Utf16Bytes(r + L'\0'), StartedFrom::kProgramFiles},
      {"a directory named like the launcher", REG_SZ,
       Utf16Bytes(directory_named_like_launcher + L'\0'), StartedFrom::kProgramFiles},
      {"only in the 64-bit view", REG_SZ, Utf16Bytes(r + L'\0'), StartedFrom::kProgramFiles,
       RecordWriter::k64BitProgram},
  };
  for (const RecordCase& c : kCases) {
    SCOPED_TRACE(c.name);
    DeleteInstallRecord();
    WriteInstallRecord(c.type, c.data, c.writer);
    ASSERT_EQ(RunProcess(ProxyExe(), ProxyCommandLine(L"x"), ScratchFolder()),
              ExitCode(kExitLauncherStarted));
    const std::optional<LauncherReport> record = WaitForLauncherReport();
    ASSERT_TRUE(record.has_value());
    const std::wstring& folder =
        c.expected == StartedFrom::kRecordedFolder ? recorded_ : ProgramFilesInstallFolder();
    EXPECT_EQ(record->image, folder + launcher_proxy::kLauncherFileName);
  }
}

TEST_F(RegistryLookupTest, RecordOfThe32BitInstallerIsInThe32BitViewOnly) {
  // What the table above relies on: WoW64 redirects the installer's write, which names no view.
  WriteInstallRecord(REG_SZ, Utf16Bytes(recorded_ + L'\0'));
  EXPECT_TRUE(InstallRecordKeyExists(KEY_WOW64_32KEY));
  EXPECT_FALSE(InstallRecordKeyExists(KEY_WOW64_64KEY));
}

TEST_F(RegistryLookupTest, WithoutARecordProgramFilesIsUsed) {
  ASSERT_EQ(RunProcess(ProxyExe(), ProxyCommandLine(L"x"), ScratchFolder()),
            ExitCode(kExitLauncherStarted));
  const std::optional<LauncherReport> record = WaitForLauncherReport();
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->image, ProgramFilesInstallFolder() + launcher_proxy::kLauncherFileName);
  EXPECT_EQ(record->current_directory + L"\\", ProgramFilesInstallFolder());
}

}  // namespace
}  // namespace test_support
