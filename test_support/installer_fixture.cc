#include "test_support/installer_fixture.h"

#include <optional>
#include <utility>
#include <vector>

#include "test_support/launcher_report.h"
#include "test_support/shell_open.h"
#include "test_support/test_names.h"

namespace test_support {

void InstallerFixture::TearDown() {
  launchers_.StopAll();
  InstallationFixture::TearDown();
}

void InstallerFixture::OpenLinkAndKeepTheLauncher(const std::wstring& link) {
  const ShellOpenResult opened = OpenThroughShell(link);
  ASSERT_TRUE(opened.opened) << "ShellExecuteExW error " << opened.error;
  EXPECT_EQ(opened.exit_code, ExitCode(launcher_proxy::kExitLauncherStarted));
  base::win::ScopedHandle launcher = WaitForProcessNamed(launcher_proxy::kLauncherFileName);
  ASSERT_TRUE(launcher.IsValid()) << "the launcher is not running";
  launchers_.Adopt(std::move(launcher));
}

void ExpectLinkReaches(const std::wstring& proxy) {
  const ShellOpenResult opened = OpenThroughShell(kLink);
  ASSERT_TRUE(opened.opened) << "ShellExecuteExW error " << opened.error;
  EXPECT_EQ(opened.exit_code, ExitCode(launcher_proxy::kExitLauncherStarted));
  const std::optional<LauncherReport> report = WaitForLauncherReport();
  ASSERT_TRUE(report.has_value()) << "no launcher started";
  EXPECT_EQ(report->argv, (std::vector<std::wstring>{proxy, kLink}));
}

}  // namespace test_support
