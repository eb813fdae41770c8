// How the running proxy takes its launcher from the installation record. Which values are read
// is install_folder_value_test's table, and which candidates are accepted is
// launcher_candidate_test's; here, one row for each link that only the running proxy shows: the
// record's key and view, the file name appended without a separator, and a candidate with no
// folder, never resolved against the current directory. Every case also has a launcher in the
// Program Files folder, so a record that is refused shows as a start from there; and one in the
// proxy's current directory, which must never be the one started.
#include <windows.h>

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "test_support/installation_fixture.h"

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

class RegistryLookupTest : public InstallationFixture {
 protected:
  void SetUpMachine() override {
    recorded_ = ScratchFolder() + L"registry install\\";
    InstallLauncherIn(recorded_);
    InstallLauncherIn(ProgramFilesInstallFolder());
    InstallLauncherIn(ScratchFolder());  // The proxy's current directory.
  }

  std::wstring recorded_;
};

TEST_F(RegistryLookupTest, UsesTheRecordOfThe32BitViewWithTheFileNameAppended) {
  const std::wstring& r = recorded_;
  const RecordCase kCases[] = {
      {"folder ending in a backslash", REG_SZ, Utf16Bytes(r + L'\0'), StartedFrom::kRecordedFolder},
      // No backslash is inserted: the candidate ends in "...installTarnvaleLauncher.exe".
      {"no trailing backslash", REG_SZ, Utf16Bytes(r.substr(0, r.size() - 1) + L'\0'),
       StartedFrom::kProgramFiles},
      // The bare file name, which the current directory holds.
      {"only a terminator", REG_SZ, Utf16Bytes(std::wstring(1, L'\0')), StartedFrom::kProgramFiles},
      {"only in the 64-bit view", REG_SZ, Utf16Bytes(r + L'\0'), StartedFrom::kProgramFiles,
       RecordWriter::k64BitProgram},
  };
  for (const RecordCase& c : kCases) {
    SCOPED_TRACE(c.name);
    DeleteInstallationRecord();
    WriteInstallationRecord(c.type, c.data, c.writer);
    ASSERT_EQ(RunProcess(ProxyExe(), ProxyCommandLine(L"x"), ScratchFolder()),
              ExitCode(kExitLauncherStarted));
    const std::optional<LauncherReport> report = WaitForLauncherReport();
    ASSERT_TRUE(report.has_value());
    const std::wstring& folder =
        c.expected == StartedFrom::kRecordedFolder ? recorded_ : ProgramFilesInstallFolder();
    EXPECT_EQ(report->image, folder + launcher_proxy::kLauncherFileName);
  }
}

TEST_F(RegistryLookupTest, RecordOfThe32BitInstallerIsInThe32BitViewOnly) {
  // What the table above relies on: WoW64 redirects the installer's write, which names no view.
  WriteInstallationRecord(REG_SZ, Utf16Bytes(recorded_ + L'\0'));
  EXPECT_TRUE(InstallationRecordKeyExists(KEY_WOW64_32KEY));
  EXPECT_FALSE(InstallationRecordKeyExists(KEY_WOW64_64KEY));
}

TEST_F(RegistryLookupTest, WithoutARecordProgramFilesIsUsed) {
  ASSERT_EQ(RunProcess(ProxyExe(), ProxyCommandLine(L"x"), ScratchFolder()),
            ExitCode(kExitLauncherStarted));
  const std::optional<LauncherReport> report = WaitForLauncherReport();
  ASSERT_TRUE(report.has_value());
  EXPECT_EQ(report->image, ProgramFilesInstallFolder() + launcher_proxy::kLauncherFileName);
  EXPECT_EQ(report->current_directory + L"\\", ProgramFilesInstallFolder());
}

}  // namespace
}  // namespace test_support
