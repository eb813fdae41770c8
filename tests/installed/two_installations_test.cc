// Two installations of the proxy on one machine, each by another way (the package, a studio's
// product with the WiX group, the NSIS sample, the Inno Setup sample), into folders of their own:
// the scheme passes on instead of vanishing. After each step a link through the shell reaches a
// launcher through the proxy that holds the scheme, and once neither is installed nothing is
// left: no registration and no list of installations.
//
// Every ordered pair of ways (A installed first, B second) in each removal order (the one that
// holds the scheme removed first, or the other): 24 runs of five installer steps each.
//
// Like the package and kit tests they change the machine, so they run only where
// test_support/machine_state.h allows it and remove only what they created. Under Wine in the
// kits' prefix with a display (Inno Setup's installers make windows even when silent).
#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/utf.h"
#include "base/win/ignoring_case.h"
#include "base/win/registry_key.h"
#include "gtest/gtest.h"
#include "scheme_registration/scheme_names.h"
#include "test_support/installed_package.h"
#include "test_support/installer_fixture.h"
#include "test_support/package_names.h"
#include "test_support/registry_key.h"
#include "test_support/sample_installers.h"
#include "test_support/test_names.h"
#include "test_support/test_scheme.h"

namespace test_support {
namespace {

using base::WideToUtf8;
using base::win::EqualIgnoringCase;
using launcher_proxy::kProxyFileName;

// Below the package's key: the DLL's list of installations, one value per proxy.
const std::wstring kInstallationsKey = std::wstring(kPackageKey) + L"\\Installations";

std::wstring PackagePath() { return BinaryFolder() + TARNVALE_PACKAGE_FILE_NAME; }
std::wstring StudioProductPath() {
  return BinaryFolder() + L"package-tests\\TarnvaleLauncherProxy-test-product-second.msi";
}
std::wstring NsisSample() { return ConfigurationFolder() + TARNVALE_NSIS_SAMPLE_NAME; }
std::wstring InnoSample() { return ConfigurationFolder() + TARNVALE_INNO_SAMPLE_NAME; }

enum class Way { kPackage, kWixGroup, kNsis, kInno };
const Way kWays[] = {Way::kPackage, Way::kWixGroup, Way::kNsis, Way::kInno};

const char* NameOf(Way way) {
  switch (way) {
    case Way::kPackage: return "the package";
    case Way::kWixGroup: return "a WiX product";
    case Way::kNsis: return "NSIS";
    case Way::kInno: return "Inno Setup";
  }
  return "";
}

// One installation by |way| into |folder| (ending in '\'), as a studio's installer runs it.
class Installation {
 public:
  Installation(Way way, std::wstring folder) : way_(way), folder_(std::move(folder)) {}
  ~Installation() {
    if (installed_) Remove();
  }

  std::wstring proxy() const { return folder_ + kProxyFileName; }
  const char* name() const { return NameOf(way_); }

  // The package's path, for the two ways that are packages.
  std::wstring Msi() const { return way_ == Way::kPackage ? PackagePath() : StudioProductPath(); }
  // The properties of a package's first install, or of the same again (a repair).
  std::wstring Properties(bool again) const {
    return again ? L"REINSTALL=ALL REINSTALLMODE=omus" : L"INSTALLDIR=\"" + folder_ + L"\"";
  }
  // A kit's installer's command line; the same again is its reinstall.
  std::wstring KitCommandLine() const {
    const std::wstring folder_no_slash = folder_.substr(0, folder_.size() - 1);
    const bool nsis = way_ == Way::kNsis;
    const SampleInstaller& sample = nsis ? kNsisSample : kInnoSample;
    return L"\"" + (nsis ? NsisSample() : InnoSample()) + L"\" " + sample.silent + L" " +
           sample.folder_switch(folder_no_slash);
  }

  void Install(bool again = false) {
    SCOPED_TRACE(std::string(again ? "reinstalling " : "installing ") + name());
    if (way_ == Way::kPackage || way_ == Way::kWixGroup) {
      package_.Install(Msi(), Properties(again));
    } else {
      const std::wstring installer = way_ == Way::kNsis ? NsisSample() : InnoSample();
      EXPECT_EQ(RunProcess(installer, KitCommandLine()), 0u) << WideToUtf8(KitCommandLine());
    }
    installed_ = true;
  }

  // For an installer started by the test itself: its uninstall is this one's.
  void TakeOverInstalled() { installed_ = true; }

  void Remove() {
    SCOPED_TRACE(std::string("removing ") + name());
    installed_ = false;
    switch (way_) {
      case Way::kPackage:
      case Way::kWixGroup:
        if (package_.StillInstalled().empty()) {
          // Installed by a msiexec the test started itself.
          const MsiexecRun run = RunMsiexec(L"/x \"" + Msi() + L"\"");
          EXPECT_EQ(run.exit_code, static_cast<DWORD>(ERROR_SUCCESS)) << run.log;
        } else {
          EXPECT_TRUE(package_.Uninstall());
        }
        break;
      case Way::kNsis: RunUninstallEntry(kNsisSample); break;
      case Way::kInno: RunUninstallEntry(kInnoSample); break;
    }
    EXPECT_FALSE(PathExists(proxy())) << WideToUtf8(proxy());
  }

 private:
  Way way_;
  std::wstring folder_;
  InstalledPackage package_;
  bool installed_ = false;
};

// The proxies the list of installations names, in the order the registry gives them.
std::vector<std::wstring> ListedProxies() {
  base::win::RegistryKey key;
  if (key.Open(HKEY_LOCAL_MACHINE, kInstallationsKey, KEY_QUERY_VALUE | KEY_WOW64_64KEY) !=
      ERROR_SUCCESS) {
    return {};
  }
  LSTATUS status = ERROR_SUCCESS;
  std::vector<std::wstring> listed = key.ValueNames(&status);
  EXPECT_EQ(status, ERROR_SUCCESS) << "the list of installations could not be read whole";
  return listed;
}

// The registration names |proxy|, value for value, and a link through the shell reaches the
// launcher through it.
void ExpectLinksGoTo(const std::wstring& proxy) {
  ExpectRegistrationFor(proxy);
  ExpectLinkReaches(proxy);
}

void ExpectNothingLeft() {
  ExpectNoRegistration();
  EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kInstallationsKey.c_str(), KEY_WOW64_64KEY));
  EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kPackageKey, KEY_WOW64_64KEY));
}

class TwoInstallationsTest : public InstallerFixture {
 protected:
  void SetUpMachine() override {
    ASSERT_STREQ(TARNVALE_NSIS_MISSING, "") << "the NSIS sample installer";
    ASSERT_STREQ(TARNVALE_INNO_MISSING, "") << "the Inno Setup sample installer";
    // The launcher both proxies find, in the third of their places.
    InstallLauncherIn(ProgramFilesInstallFolder());
  }
  std::wstring FolderFor(Way way) const {
    return ScratchFolder() + L"by " + base::Utf8ToWide(NameOf(way)) + L"\\";
  }
};

// Install A, install B (it takes the scheme), reinstall A (it leaves it to B), then remove one
// and the other: the scheme stays with B or passes back to A.
TEST_F(TwoInstallationsTest, TheSchemePassesToTheInstallationThatRemains) {
  if (ChangesRefused()) return;
  for (size_t i = 0; i < 4; ++i) {
    for (size_t j = 0; j < 4; ++j) {
      if (i == j) continue;
      for (const bool holder_goes_first : {false, true}) {
        Installation first(kWays[i], FolderFor(kWays[i]));
        Installation second(kWays[j], FolderFor(kWays[j]));
        SCOPED_TRACE(std::string(first.name()) + " then " + second.name() +
                     (holder_goes_first ? ", the holder removed first" : ", the other first"));
        first.Install();
        ExpectLinksGoTo(first.proxy());
        second.Install();
        ExpectLinksGoTo(second.proxy());
        first.Install(/*again=*/true);
        ExpectLinksGoTo(second.proxy());
        if (HasFatalFailure()) return;
        if (holder_goes_first) {
          second.Remove();
          ExpectLinksGoTo(first.proxy());
          first.Remove();
        } else {
          first.Remove();
          ExpectLinksGoTo(second.proxy());
          second.Remove();
        }
        ExpectNothingLeft();
        if (HasFailure()) return;  // One pair's failure is enough to read.
      }
    }
  }
}

// The package and the NSIS sample started together: each run of the DLL holds the registration
// and the list in turn, so afterwards the registration names one of the two whole, the list
// names both, and removing both leaves nothing.
TEST_F(TwoInstallationsTest, TwoInstallersAtOnceLeaveTheListAndTheRegistrationAgreeing) {
  if (ChangesRefused()) return;
  Installation package(Way::kPackage, FolderFor(Way::kPackage));
  Installation nsis(Way::kNsis, FolderFor(Way::kNsis));
  wchar_t system_folder[MAX_PATH] = {};
  ASSERT_GT(::GetSystemDirectoryW(system_folder, MAX_PATH), 0u);
  const std::wstring msiexec = std::wstring(system_folder) + L"\\msiexec.exe";
  StartedProgram msi_run = StartProgram(
      msiexec, L"msiexec /i \"" + package.Msi() + L"\" " + package.Properties(false) + L" /qn");
  StartedProgram nsis_run = StartProgram(NsisSample(), nsis.KitCommandLine());
  ASSERT_EQ(msi_run.error, static_cast<DWORD>(ERROR_SUCCESS));
  ASSERT_EQ(nsis_run.error, static_cast<DWORD>(ERROR_SUCCESS));
  package.TakeOverInstalled();
  nsis.TakeOverInstalled();
  EXPECT_EQ(WaitForExitCode(std::move(msi_run.process), 180000), 0u);
  EXPECT_EQ(WaitForExitCode(std::move(nsis_run.process), 180000), 0u);

  std::vector<std::wstring> listed = ListedProxies();
  ASSERT_EQ(listed.size(), 2u);
  const bool package_listed = std::any_of(listed.begin(), listed.end(), [&](const auto& p) {
    return EqualIgnoringCase(p, package.proxy());
  });
  const bool nsis_listed = std::any_of(listed.begin(), listed.end(), [&](const auto& p) {
    return EqualIgnoringCase(p, nsis.proxy());
  });
  EXPECT_TRUE(package_listed && nsis_listed);
  const RegistryString command = ReadRegistryString(
      HKEY_LOCAL_MACHINE, SchemeSubkey(launcher_proxy::kCommandSubkey), nullptr, KEY_WOW64_64KEY);
  ASSERT_EQ(command.status, ERROR_SUCCESS);
  const std::wstring holder =
      command.value == SchemeCommandFor(package.proxy()) ? package.proxy() : nsis.proxy();
  ExpectLinksGoTo(holder);

  package.Remove();
  ExpectLinksGoTo(nsis.proxy());
  nsis.Remove();
  ExpectNothingLeft();
}

// The link check's repair wrote a per-user registration of this installation's proxy, marked as
// its own: every way's uninstall removes it for the user who runs them,
// and leave one whose mark names another proxy. Under Wine the package's deferred action, which
// Windows runs as the system, runs as that one user: it reaches the user's hive through
// HKEY_USERS\<UserSID> on both, but only Windows shows that HKEY_CURRENT_USER would not do.
TEST_F(TwoInstallationsTest, AnUninstallTakesTheLinkChecksRegistrationForItsUser) {
  if (ChangesRefused()) return;
  const GuardedState user_registration[] = {
      GuardedState::RegistryKey(HKEY_CURRENT_USER, L"HKCU", launcher_proxy::kSchemeKey, 0),
      GuardedState::RegistryKey(HKEY_CURRENT_USER, L"HKCU", launcher_proxy::kProgIdKey, 0),
      GuardedState::RegistryKey(HKEY_CURRENT_USER, L"HKCU", kPackageKey, 0),
  };
  for (const Way way : kWays) {
    for (const bool names_this_one : {true, false}) {
      Installation installation(way, FolderFor(way));
      SCOPED_TRACE(std::string(installation.name()) +
                   (names_this_one ? ": marked with this proxy" : ": marked with another"));
      installation.Install();
      const std::wstring marked =
          names_this_one ? installation.proxy() : ScratchFolder() + L"elsewhere\\" + kProxyFileName;
      RegisterSchemeFor(HKEY_CURRENT_USER, installation.proxy());
      RegisterSettingsFor(HKEY_CURRENT_USER, installation.proxy());
      WriteStringValue(HKEY_CURRENT_USER, launcher_proxy::kSchemeKey, L"TarnvaleLinkCheckRepair",
                       marked);
      installation.Remove();
      if (names_this_one) {
        ExpectNoRegistration(HKEY_CURRENT_USER);
      } else {
        EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER,
                                     SchemeSubkey(launcher_proxy::kCommandSubkey), nullptr)
                      .value,
                  SchemeCommandFor(installation.proxy()));
        EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, launcher_proxy::kSchemeKey,
                                     L"TarnvaleLinkCheckRepair")
                      .value,
                  marked);
      }
      ExpectNothingLeft();
      for (const GuardedState& state : user_registration) state.Remove();
      base::win::RegistryKey applications;
      if (applications.Open(HKEY_CURRENT_USER, launcher_proxy::kRegisteredApplicationsKey,
                            KEY_SET_VALUE) == ERROR_SUCCESS) {
        applications.DeleteValue(launcher_proxy::kRegisteredApplicationValue);
      }
    }
  }
}

}  // namespace
}  // namespace test_support
