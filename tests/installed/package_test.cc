// The Windows Installer packages end to end: installed with msiexec, links opened through the
// shell as a browser hands them over (ShellExecuteExW, verb "open"), the proxy started by the
// shell and the recording launcher installed beside it; then uninstalled. Besides the release
// package: the same package at other versions (upgrades) and a minimal 32-bit product that
// references the component group.
//
// It installs into the machine's own %ProgramFiles(x86)%\tarnvale\ and registers the scheme in
// HKLM, so it runs only where test_support/machine_state.h allows it, refuses to start over
// state it would change, and removes only what it created: each test owns the products it
// installed (InstalledPackage) and the registrations it wrote.
#include <windows.h>
#include <msi.h>

#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "base/utf.h"
#include "base/win/scoped_handle.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "launcher_proxy/running_process_lookup.h"
#include "scheme_registration/scheme_names.h"
#include "test_support/executable_facts.h"
#include "test_support/installation_record.h"
#include "test_support/installed_package.h"
#include "test_support/installer_fixture.h"
#include "test_support/machine_snapshot.h"
#include "test_support/package_names.h"
#include "test_support/registry_key.h"
#include "test_support/shell_open.h"
#include "test_support/test_names.h"
#include "test_support/test_scheme.h"

namespace test_support {
namespace {

using base::WideToUtf8;
using launcher_proxy::kExitLauncherNotFound;
using launcher_proxy::kExitLauncherStarted;
using launcher_proxy::kInstallKey;
using launcher_proxy::kLauncherFileName;
using launcher_proxy::kSchemeKey;
using ::testing::HasSubstr;
using ::testing::Not;

std::wstring PackagePath() { return BinaryFolder() + TARNVALE_PACKAGE_FILE_NAME; }
// The package at |version| (tests/CMakeLists.txt makes them), its exe stamped with the version.
std::wstring PackageAt(const std::wstring& version) {
  return BinaryFolder() + L"package-tests\\TarnvaleLauncherProxy-" + version + L"-x64.msi";
}
std::string ExeStampedFor(const std::wstring& version) {
  return ReadFileBytes(ProxyExe()) + "upgrade test " + WideToUtf8(version);
}
std::wstring Product32Path() {
  return BinaryFolder() + L"package-tests\\TarnvaleLauncherProxy-test-product-x86.msi";
}
// The 32-bit product under another upgrade code: a second product with the same component.
std::wstring SharedProductPath() {
  return BinaryFolder() + L"package-tests\\TarnvaleLauncherProxy-test-product-shared-x86.msi";
}
std::wstring SecondProductPath() {
  return BinaryFolder() + L"package-tests\\TarnvaleLauncherProxy-test-product-second.msi";
}
// Its next release (1.0.0.2), its exe stamped "second product 1.0.0.2".
std::wstring SecondProductNextPath() {
  return BinaryFolder() + L"package-tests\\TarnvaleLauncherProxy-test-product-second-next.msi";
}

// The package's ProductVersion for the project's |version| (a.b.c.d): a.b.(c * 1000 + d), the
// rule of packaging/product_version.cmake that docs/shipping.md states.
std::wstring ProductVersionFor(const std::wstring& version) {
  unsigned major = 0, minor = 0, patch = 0, tweak = 0;
  swscanf(version.c_str(), L"%u.%u.%u.%u", &major, &minor, &patch, &tweak);
  return std::to_wstring(major) + L"." + std::to_wstring(minor) + L"." +
         std::to_wstring(patch * 1000 + tweak);
}

std::wstring InstalledVersion(const std::wstring& product) {
  wchar_t version[64] = {};
  DWORD length = 64;
  ::MsiGetProductInfoW(product.c_str(), INSTALLPROPERTY_VERSIONSTRING, version, &length);
  return version;
}

// True when the PE file's certificate table is not empty.
bool HasSignature(const std::string& image) {
  ExecutableFacts facts;
  return ReadExecutableFactsFromBytes(image, facts) && facts.certificate_table_bytes != 0;
}

class PackageTest : public InstallerFixture {
 protected:
  void SetUpMachine() override {
    ASSERT_TRUE(PathExists(PackagePath()))
        << "no package beside the tests: build the default target";
    InstallLauncherIn(ProgramFilesInstallFolder());
  }

  // What this test installed goes first, then the rest of what the tests may have made.
  void TearDown() override {
    if (MachineChangesAllowed()) {
      EXPECT_TRUE(package_.Uninstall());
    }
    InstallerFixture::TearDown();
  }

  static std::wstring Proxy() { return ProgramFilesInstallFolder() + kProxyName; }
  static std::wstring Launcher() { return ProgramFilesInstallFolder() + kLauncherFileName; }

  // Opens |link| through the shell; |program| (the proxy, or a launcher registered directly) must
  // start the launcher with the shell's command line split exactly as the launcher's splitters
  // see it, in the launcher's folder.
  static void ExpectLauncherGets(const std::wstring& link, const std::vector<std::wstring>& args,
                                 const std::wstring& program = Proxy()) {
    const ShellOpenResult opened = OpenThroughShell(link);
    ASSERT_TRUE(opened.opened) << "ShellExecuteExW error " << opened.error;
    ASSERT_TRUE(opened.exited) << "no handler process to wait for";
    if (program != Launcher()) {
      EXPECT_EQ(opened.exit_code, ExitCode(kExitLauncherStarted))
          << "log: " << ReadFileBytes(LogFile());
    }
    const std::optional<LauncherReport> record = WaitForLauncherReport();
    ASSERT_TRUE(record.has_value()) << "no launcher started";
    std::vector<std::wstring> expected = {program};
    expected.insert(expected.end(), args.begin(), args.end());
    EXPECT_EQ(record->argv, expected);
    EXPECT_EQ(record->crt_argv, expected);
    EXPECT_EQ(record->image, Launcher());
    // The proxy starts the launcher in its folder; the shell, starting it directly, does not.
    if (program != Launcher()) {
      EXPECT_EQ(record->current_directory + L"\\", ProgramFilesInstallFolder());
    }
  }

  static void ExpectNothingOfThePackageLeft() {
    EXPECT_TRUE(RelatedProducts(kPackageUpgradeCode).empty());
    EXPECT_FALSE(PathExists(Proxy()));
    ExpectNoRegistration();
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kPackageKey, KEY_WOW64_64KEY));
  }

  InstalledPackage package_;
};

TEST_F(PackageTest, InstallsTheProxyAndRegistersTheSchemePerMachine) {
  const MsiexecRun run = package_.Install(PackagePath());
  ExpectRegistrationFor(Proxy());
  EXPECT_THAT(run.log, Not(HasSubstr("TARNVALE_SCHEME_LEFT_ALONE")));
  EXPECT_FALSE(RegistryKeyExists(HKEY_CURRENT_USER, kSchemeKey));
  EXPECT_EQ(RelatedProducts(kPackageUpgradeCode).size(), 1u);
  const std::string installed = ReadFileBytes(Proxy());
  // A signed build packages a signed copy; package_build_test checks that one against the exe.
  if (!HasSignature(installed)) {
    EXPECT_TRUE(installed == ReadFileBytes(ProxyExe())) << "not the exe just built";
  }
}

TEST_F(PackageTest, LinksReachTheLauncherAsTheirOneArgument) {
  package_.Install(PackagePath());
  // Windows takes links up to INTERNET_MAX_URL_LENGTH (2,083 units). Wine 8's shell formats the
  // command into a fixed 1,024-unit buffer: beyond about 960 units of link the argument arrives
  // empty, beyond about 1,000 ShellExecuteExW overruns the buffer and crashes the caller.
  const size_t long_length = RunningUnderWine() ? 900 : 2083;
  std::wstring long_link = L"tarnvale://join?lobby=42&pad=";
  while (long_link.size() < long_length) long_link += L"%41";
  long_link.resize(long_length);
  const std::wstring kLinks[] = {
      kLink,
      L"tarnvale://join?name=%C3%84%E2%82%AC%F0%9F%98%80",  // UTF-8, percent-encoded
      L"tarnvale://join?name=\u00c4\u20ac\U0001F600",       // the same text, not encoded
      L"tarnvale:join?lobby=7",
      L"tarnvale://join?lobby=1#team-2",
      L"tarnvale://join?",
      L"TARNVALE://JOIN?LOBBY=42",
      // The command puts %1 in quotes, so a raw blank stays inside the one argument.
      L"tarnvale://join?name=A B",
      long_link,
  };
  for (const std::wstring& link : kLinks) {
    SCOPED_TRACE(WideToUtf8(link.size() > 80 ? link.substr(0, 80) + L"... (long)" : link));
    ExpectLauncherGets(link, {link});
  }
}

TEST_F(PackageTest, RawQuotesAndATrailingBackslashChangeTheArgumentsAsTheShellSplitsThem) {
  package_.Install(PackagePath());
  // The shell puts the link in place of %1 unchanged: a double quote in it ends the quoted
  // argument, and a backslash before the closing quote escapes it. The proxy forwards what the
  // shell made of it, no more and no less; launchers must treat every argument as untrusted.
  const struct {
    std::wstring link;
    std::vector<std::wstring> args;
  } kCases[] = {
      {L"tarnvale://join?name=\"A B\" --flag", {L"tarnvale://join?name=A", L"B --flag"}},
      {L"tarnvale://join?dir=C:\\", {L"tarnvale://join?dir=C:\""}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(WideToUtf8(c.link));
    ExpectLauncherGets(c.link, c.args);
  }
}

TEST_F(PackageTest, LinkWithoutALauncherExitsNotFoundAndIsLogged) {
  package_.Install(PackagePath());
  ASSERT_TRUE(::DeleteFileW(Launcher().c_str()));
  const ShellOpenResult opened = OpenThroughShell(kLink);
  ASSERT_TRUE(opened.opened) << "ShellExecuteExW error " << opened.error;
  ASSERT_TRUE(opened.exited);
  EXPECT_EQ(opened.exit_code, ExitCode(kExitLauncherNotFound));
  // The argument text is the command line after the program name: the link in its quotes.
  EXPECT_EQ(ReadFileBytes(LogFile()),
            "Can't find tarnvale location \"" + WideToUtf8(kLink) + "\"\r\n");
}

// The launcher the proxy started is still running: uninstall succeeds, removes the proxy and the
// scheme, and leaves the launcher's folder, the launcher and the log as they were.
TEST_F(PackageTest, UninstallWhileTheLauncherRunsLeavesItsFolderAndTheLog) {
  package_.Install(PackagePath());
  InstallLauncherIn(ProgramFilesInstallFolder(), IdleProgramExe());
  const std::string kEarlierLine = "Can't find tarnvale location \"tarnvale://earlier\"\r\n";
  WriteFileBytes(LogFile(), kEarlierLine);
  OpenLinkAndKeepTheLauncher(kLink);
  if (HasFatalFailure()) return;

  ASSERT_TRUE(package_.Uninstall());
  EXPECT_NE(launcher_proxy::FindProcessIdByName(kLauncherFileName), 0u) << "the launcher ended";
  ExpectNothingOfThePackageLeft();
  EXPECT_TRUE(PathExists(Launcher()));
  EXPECT_EQ(ReadFileBytes(LogFile()), kEarlierLine);
  const ShellOpenResult after = OpenThroughShell(L"tarnvale://join?lobby=1");
  EXPECT_FALSE(after.opened) << "the shell still opens tarnvale: links";
}

// Folders whose names a command line or a formatted text could misread: the command quotes the
// proxy's path exactly (a doubled or trailing backslash folded, as the file system reads it),
// links work, a later install without INSTALLDIR keeps the folder the first one chose, and
// uninstall removes the registration again.
TEST_F(PackageTest, InstallDirChoosesTheFolderAndTheCommandQuotesIt) {
  const std::wstring scratch = ScratchFolder();
  std::wstring long_name = L"long";
  while (scratch.size() + long_name.size() + 1 + wcslen(kProxyName) < 200) long_name += L" x";
  const struct {
    std::wstring folder;      // as INSTALLDIR gives it
    std::wstring registered;  // the folder the command names
  } kCases[] = {
      {scratch + L"Spiele \u00c4\u00df t\u00e4rnvale \u0141\\",
       scratch + L"Spiele \u00c4\u00df t\u00e4rnvale \u0141\\"},
      {scratch + L"a & b; c's #1\\", scratch + L"a & b; c's #1\\"},
      {scratch + L"100% x\\", scratch + L"100% x\\"},
      {scratch + L"%TEMP% x\\", scratch + L"%TEMP% x\\"},
      {scratch + L"doubled\\\\tarnvale\\", scratch + L"doubled\\tarnvale\\"},
      {scratch + L"trailing\\\\", scratch + L"trailing\\"},
      {scratch + long_name + L"\\", scratch + long_name + L"\\"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(WideToUtf8(c.folder));
    InstalledPackage installed;
    installed.Install(PackagePath(), L"INSTALLDIR=\"" + c.folder + L"\"");
    const std::wstring proxy = c.registered + kProxyName;
    EXPECT_TRUE(PathExists(proxy));
    EXPECT_FALSE(PathExists(Proxy()));
    ExpectRegistrationFor(proxy);
    // How the shell reads a '%' in the program's path is not documented; Wine's replaces a
    // %name% there by the variable's value and drops a lone '%' with what follows, and cannot
    // start the proxy. The registration and its removal are exact either way.
    if (c.folder.find(L'%') == std::wstring::npos) ExpectLauncherGets(kLink, {kLink}, proxy);
    installed.Install(PackagePath());
    EXPECT_TRUE(PathExists(proxy));
    EXPECT_FALSE(PathExists(Proxy()));
    ExpectRegistrationFor(proxy);
    ASSERT_TRUE(installed.Uninstall());
    EXPECT_FALSE(PathExists(proxy));
    ExpectNoRegistration();
  }
}

// Installing version a, then b. Windows Installer compares only the first three fields of
// ProductVersion, so each release must change one of them (packaging/product_version.cmake).
// Every exe carries the same version resource: the newer one is in place only because the older
// product goes as a whole (Wine 8's msiexec runs RemoveExistingProducts after InstallFinalize
// wherever the sequence puts it, and the file is still the newer one).
TEST_F(PackageTest, EachReleaseReplacesTheOneBefore) {
  const struct {
    const wchar_t* what;
    std::wstring first;
    std::wstring second;
    bool refused;  // the second is older: it must not install
  } kCases[] = {
      {L"a later major version", L"1.0.0.1", L"2.0.0.1", false},
      {L"a later minor version", L"1.0.0.1", L"1.1.0.1", false},
      {L"a later patch", L"1.0.0.1", L"1.0.1.1", false},
      {L"a later fourth field", L"1.0.0.1", L"1.0.0.2", false},
      {L"the same package twice", L"1.0.0.1", L"1.0.0.1", false},
      {L"an older package over a newer one", L"1.0.0.2", L"1.0.0.1", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(WideToUtf8(std::wstring(c.what) + L": " + c.first + L" then " + c.second));
    InstalledPackage installed;
    installed.Install(PackageAt(c.first));
    const MsiexecRun second = installed.Install(PackageAt(c.second), L"",
                                                c.refused ? ERROR_INSTALL_FAILURE : ERROR_SUCCESS);
    if (c.refused) {
      // Windows logs the launch condition's message; Wine 8 logs none, and the text comes from
      // the property TARNVALE_REFUSED that the package sets for every log.
      EXPECT_THAT(second.log, HasSubstr("A newer " + WideToUtf8(kProductDisplayName) +
                                        " is already installed"));
    }
    const std::wstring& newer = c.refused ? c.first : c.second;
    const std::vector<std::wstring> products = installed.StillInstalled();
    ASSERT_EQ(products.size(), 1u);
    EXPECT_EQ(InstalledVersion(products[0]), ProductVersionFor(newer));
    EXPECT_EQ(RelatedProducts(kPackageUpgradeCode), products);
    EXPECT_TRUE(ReadFileBytes(Proxy()) == ExeStampedFor(newer)) << "not the newer exe";
    ExpectSchemeRegisteredFor(Proxy());
    ExpectLauncherGets(kLink, {kLink});
    ASSERT_TRUE(installed.Uninstall());
    ExpectNothingOfThePackageLeft();
  }
}

// The ways out of an installation: uninstall, the next release's upgrade (which removes this
// product), and a repair as Apps & Features runs it. Each changes the registration only while its
// command names this installation's proxy: another program's, written after the install, stays
// exactly as it was, and so does another installation's proxy's through uninstall and repair
// (the next release's install and a repair take that one, since its file is gone); the proxy's own
// stays through upgrade and repair and goes with uninstall. The package decides in its custom
// actions, not by a component condition: Windows Installer keeps an installed component and removes
// its registry values by name, whatever they hold, and repairs write them back; Wine's msiexec
// evaluates a component's condition again on every run, which would hide that here.
TEST_F(PackageTest, OnlyThisInstallationsRegistrationGoesOnTheWayOut) {
  const std::wstring other_program = ScratchFolder() + L"other program\\other.exe";
  const std::wstring other_proxy = ScratchFolder() + L"other way\\" + kProxyName;
  const GuardedState scheme =
      GuardedState::RegistryKey(HKEY_LOCAL_MACHINE, L"HKLM", kSchemeKey, KEY_WOW64_64KEY);
  enum class Way { kUninstall, kUpgrade, kRepair };
  const struct {
    const wchar_t* what;
    Way way;
  } kWays[] = {
      {L"uninstall", Way::kUninstall},
      {L"upgrade to the next release", Way::kUpgrade},
      {L"repair", Way::kRepair},
  };
  const struct {
    const wchar_t* what;
    std::wstring program;  // empty: nothing written over the proxy's registration
  } kSince[] = {
      {L"", L""},
      {L", another program registered since", other_program},
      {L", another installation of the proxy registered since", other_proxy},
  };
  for (const auto& w : kWays) {
    for (const auto& since : kSince) {
      SCOPED_TRACE(WideToUtf8(std::wstring(w.what) + since.what));
      InstalledPackage installed;
      installed.Install(PackageAt(L"1.0.0.1"));
      ExpectRegistrationFor(Proxy());
      if (!since.program.empty()) RegisterSchemeFor(HKEY_LOCAL_MACHINE, since.program);
      const std::string before = TakeSnapshot({scheme});

      MsiexecRun run;
      if (w.way == Way::kUninstall) {
        ASSERT_TRUE(installed.Uninstall());
        EXPECT_FALSE(PathExists(Proxy()));
      } else if (w.way == Way::kUpgrade) {
        run = installed.Install(PackageAt(L"1.0.0.2"));
        EXPECT_TRUE(ReadFileBytes(Proxy()) == ExeStampedFor(L"1.0.0.2")) << "not the newer exe";
      } else {
        run = installed.Install(PackageAt(L"1.0.0.1"), L"REINSTALL=ALL REINSTALLMODE=omus");
        EXPECT_TRUE(PathExists(Proxy()));
      }

      // The other proxy's file is not there: its registration hands links to nothing, and the next
      // release's install takes it, as a repair does.
      const bool taken_by_the_next_release =
          since.program == other_proxy && w.way != Way::kUninstall;
      if (since.program.empty() || taken_by_the_next_release) {
        if (w.way == Way::kUninstall) {
          ExpectNoRegistration();
        } else {
          ExpectRegistrationFor(Proxy());
          ExpectLauncherGets(kLink, {kLink});
        }
      } else {
        EXPECT_EQ(TakeSnapshot({scheme}), before) << "a registration not this one's changed";
        if (w.way != Way::kUninstall) {
          EXPECT_THAT(run.log, HasSubstr("TARNVALE_SCHEME_LEFT_ALONE"));
        }
      }
      ASSERT_TRUE(installed.Uninstall());
      EXPECT_FALSE(PathExists(Proxy()));
      if (!since.program.empty() && !taken_by_the_next_release) {
        EXPECT_EQ(TakeSnapshot({scheme}), before);
        scheme.Remove();
      }
      ExpectNoRegistration();
    }
  }
}

// The package's advice when it leaves the scheme to another program: the log line gives the
// command that takes it over on the installed product, with the package's path, and that very
// command does.
TEST_F(PackageTest, TheLoggedTakeoverCommandTakesTheSchemeOver) {
  RegisterSchemeFor(HKEY_LOCAL_MACHINE, Launcher());
  const MsiexecRun run = package_.Install(PackagePath());
  EXPECT_TRUE(PathExists(Proxy()));
  ExpectLauncherGets(kLink, {kLink}, Launcher());
  const std::string kAdvice = "run as administrator: msiexec ";
  const std::string kLeftAlone = "TARNVALE_SCHEME_LEFT_ALONE: ";
  ASSERT_THAT(run.log, HasSubstr(kLeftAlone));
  const size_t line = run.log.find(kLeftAlone);
  // The advice comes after that line: found from it on.
  const size_t advice = run.log.find(kAdvice, line);
  ASSERT_NE(advice, std::string::npos) << run.log.substr(line, 600);
  const size_t start = advice + kAdvice.size();
  const std::string arguments = run.log.substr(start, run.log.find(" (where", start) - start);
  EXPECT_EQ(arguments, "/i \"" + WideToUtf8(PackagePath()) +
                           "\" REINSTALL=ALL REINSTALLMODE=omus TARNVALE_SCHEME_TAKEOVER=1");

  const MsiexecRun takeover = RunMsiexec(base::Utf8ToWide(arguments));
  EXPECT_EQ(takeover.exit_code, static_cast<DWORD>(ERROR_SUCCESS)) << takeover.log;
  ExpectRegistrationFor(Proxy());
  ExpectLauncherGets(kLink, {kLink});
  ASSERT_TRUE(package_.Uninstall());
  ExpectNothingOfThePackageLeft();
}

// TARNVALE_LAUNCHER_FOLDER has the package write the installation record, and the proxy find the
// launcher there; the package remembers it, so that a repair keeps the record and the uninstall
// removes it without being told again, and removes it only while it still names that folder.
TEST_F(PackageTest, TheLauncherFolderPropertyWritesTheInstallationRecord) {
  const std::wstring folder = ScratchFolder() + L"Spiele \u00c4\u00df t\u00e4rnvale\\";
  const std::wstring other = ScratchFolder() + L"other installation\\";
  const GuardedState record =
      GuardedState::RegistryKey(HKEY_LOCAL_MACHINE, L"HKLM", kInstallKey, KEY_WOW64_32KEY);
  const struct {
    const char* what;
    std::wstring given;  // the property on the first install's command line; empty: none
    bool rewritten;      // another installation writes the record after the install
  } kRows[] = {
      {"no launcher folder", L"", false},
      {"a launcher folder", folder, false},
      {"a launcher folder without its backslash", folder.substr(0, folder.size() - 1), false},
      {"a launcher folder, the record rewritten by another installation", folder, true},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.what);
    InstalledPackage installed;
    installed.Install(PackagePath(),
                      row.given.empty() ? L"" : L"TARNVALE_LAUNCHER_FOLDER=\"" + row.given + L"\"");
    if (row.given.empty()) {
      EXPECT_FALSE(InstallationRecordKeyExists(KEY_WOW64_32KEY));
      ASSERT_TRUE(installed.Uninstall());
      continue;
    }
    EXPECT_EQ(RecordedInstallFolder(), folder);
    InstallLauncherIn(folder);
    const ShellOpenResult opened = OpenThroughShell(kLink);
    ASSERT_TRUE(opened.opened) << "ShellExecuteExW error " << opened.error;
    EXPECT_EQ(opened.exit_code, ExitCode(kExitLauncherStarted));
    const std::optional<LauncherReport> report = WaitForLauncherReport();
    ASSERT_TRUE(report.has_value()) << "no launcher started";
    EXPECT_EQ(report->image, folder + kLauncherFileName) << "not the recorded folder's launcher";
    installed.Install(PackagePath(), L"REINSTALL=ALL REINSTALLMODE=omus");
    EXPECT_EQ(RecordedInstallFolder(), folder) << "the repair forgot the launcher folder";
    if (row.rewritten) RecordInstallationFolder(other);
    ASSERT_TRUE(installed.Uninstall());
    if (row.rewritten) {
      EXPECT_EQ(RecordedInstallFolder(), other) << "another installation's record changed";
    } else {
      EXPECT_FALSE(InstallationRecordKeyExists(KEY_WOW64_32KEY));
    }
    record.Remove();
  }
}

// Two products take the component group into two folders, each with its own component code, and
// are removed one by one. Each removal takes its own copy of the proxy. The registration names the
// product installed last; removing the other leaves it. Removing the last one passes it to the
// one that stays, and a repair of that one keeps it.
TEST_F(PackageTest, TwoProductsTakeTheGroupIntoTwoFolders) {
  const std::wstring second_folder = ScratchFolder() + L"second product\\";
  const std::wstring second_proxy = second_folder + kProxyName;
  for (const bool first_goes_first : {true, false}) {
    SCOPED_TRACE(first_goes_first ? "the first product removed first" : "the second removed first");
    InstalledPackage first, second;
    first.Install(Product32Path());
    ExpectRegistrationFor(Proxy());
    second.Install(SecondProductPath(), L"INSTALLDIR=\"" + second_folder + L"\"");
    ExpectRegistrationFor(second_proxy);
    // The second product sets TARNVALE_LAUNCHER_FOLDER from its folder, as a studio's does.
    EXPECT_EQ(RecordedInstallFolder(), second_folder);
    ExpectLauncherGets(kLink, {kLink}, second_proxy);
    if (first_goes_first) {
      ASSERT_TRUE(first.Uninstall());
      EXPECT_FALSE(PathExists(Proxy()));
      EXPECT_TRUE(PathExists(second_proxy));
      ExpectRegistrationFor(second_proxy);
      ASSERT_TRUE(second.Uninstall());
    } else {
      ASSERT_TRUE(second.Uninstall());
      EXPECT_FALSE(PathExists(second_proxy));
      EXPECT_FALSE(InstallationRecordKeyExists(KEY_WOW64_32KEY));
      EXPECT_TRUE(PathExists(Proxy()));
      ExpectRegistrationFor(Proxy());  // Passed on to the installation that remains.
      ExpectLauncherGets(kLink, {kLink});
      first.Install(Product32Path(), L"REINSTALL=ALL REINSTALLMODE=omus");
      ExpectRegistrationFor(Proxy());
      ExpectLauncherGets(kLink, {kLink});
      ASSERT_TRUE(first.Uninstall());
    }
    EXPECT_FALSE(PathExists(Proxy()));
    EXPECT_FALSE(PathExists(second_proxy));
    ExpectNoRegistration();
    EXPECT_TRUE(RelatedProducts(kTestProduct32UpgradeCode).empty());
    EXPECT_TRUE(RelatedProducts(kTestProductSecondUpgradeCode).empty());
  }
}

// Two products share the proxy's component (one folder, one component code): removing one keeps
// the file for the other, so its unregister action, which follows the component's action, does
// not run, and the registration stays with the proxy that stays. Removing the other takes both.
TEST_F(PackageTest, AProductThatSharesTheComponentKeepsTheRegistration) {
  InstalledPackage first, shared;
  first.Install(Product32Path());
  shared.Install(SharedProductPath());
  ExpectRegistrationFor(Proxy());
  ASSERT_TRUE(first.Uninstall());
  EXPECT_TRUE(PathExists(Proxy()));
  ExpectRegistrationFor(Proxy());
  ExpectLauncherGets(kLink, {kLink});
  ASSERT_TRUE(shared.Uninstall());
  EXPECT_FALSE(PathExists(Proxy()));
  ExpectNoRegistration();
  EXPECT_TRUE(RelatedProducts(kTestProductSharedUpgradeCode).empty());
}

// An install or an uninstall that fails after the registration was written or removed is rolled
// back, and so is what its actions did: the second test product fails late when
// TARNVALE_TEST_FAIL_LATE=1 (tests/installed/package_second_product.wxs).
TEST_F(PackageTest, ARolledBackInstallOrUninstallLeavesTheRegistrationAsItWas) {
  const std::wstring folder = ScratchFolder() + L"second product\\";
  const std::wstring installdir = L"INSTALLDIR=\"" + folder + L"\"";
  const std::wstring fail_late = L" TARNVALE_TEST_FAIL_LATE=1";
  const std::wstring proxy = folder + kProxyName;
  // A failed custom action fails the install with ERROR_INSTALL_FAILURE; Wine 8's msiexec exits
  // with ERROR_FUNCTION_FAILED.
  const DWORD failed_exit =
      RunningUnderWine() ? static_cast<DWORD>(ERROR_FUNCTION_FAILED) : ERROR_INSTALL_FAILURE;
  {
    SCOPED_TRACE("an install on a clean machine");
    InstalledPackage failed;
    failed.Install(SecondProductPath(), installdir + fail_late, failed_exit);
    EXPECT_TRUE(failed.StillInstalled().empty());
    EXPECT_FALSE(PathExists(proxy));
    ExpectNoRegistration();
    EXPECT_FALSE(InstallationRecordKeyExists(KEY_WOW64_32KEY));
  }
  {
    SCOPED_TRACE("an install over another installation of the proxy");
    InstalledPackage first;
    first.Install(Product32Path());
    RecordInstallationFolder(ProgramFilesInstallFolder());
    InstalledPackage failed;
    failed.Install(SecondProductPath(), installdir + fail_late, failed_exit);
    EXPECT_TRUE(failed.StillInstalled().empty());
    ExpectRegistrationFor(Proxy());
    EXPECT_EQ(RecordedInstallFolder(), ProgramFilesInstallFolder()) << "the record is not put back";
    ASSERT_TRUE(first.Uninstall());
    ExpectNoRegistration();
  }
  {
    SCOPED_TRACE("an uninstall");
    InstalledPackage second;
    second.Install(SecondProductPath(), installdir);
    ExpectRegistrationFor(proxy);
    const MsiexecRun run = RunMsiexec(L"/x \"" + SecondProductPath() + L"\"" + fail_late);
    EXPECT_EQ(run.exit_code, failed_exit) << run.log;
    EXPECT_EQ(second.StillInstalled().size(), 1u);
    if (RunningUnderWine()) {
      // Wine 8's msiexec runs no rollback for a failed uninstall: the file and the registration
      // are gone, as the script had got that far. Windows restores the file, and the rollback
      // action puts back what the uninstall removed: the proxy's registration.
      EXPECT_FALSE(PathExists(proxy));
      ExpectNoRegistration();
      EXPECT_FALSE(InstallationRecordKeyExists(KEY_WOW64_32KEY));
    } else {
      EXPECT_TRUE(PathExists(proxy));
      ExpectRegistrationFor(proxy);
      EXPECT_EQ(RecordedInstallFolder(), folder);
    }
    ASSERT_TRUE(second.Uninstall());
    ExpectNoRegistration();
  }
}

// The proxy's file gone before the uninstall (an antivirus quarantine): the unregister action
// names the proxy from INSTALLDIR, never from the file, and removes the registration that still
// names it; the package, and a studio's product with the component group in a folder chosen at
// install time.
TEST_F(PackageTest, UninstallAfterTheProxyIsGoneRemovesItsRegistration) {
  const std::wstring second_folder = ScratchFolder() + L"second product\\";
  const struct {
    const char* what;
    std::wstring msi;
    std::wstring properties;
    std::wstring proxy;
  } kProducts[] = {
      {"the package", PackagePath(), L"", Proxy()},
      {"a product with the group", SecondProductPath(), L"INSTALLDIR=\"" + second_folder + L"\"",
       second_folder + kProxyName},
  };
  for (const auto& p : kProducts) {
    SCOPED_TRACE(p.what);
    InstalledPackage installed;
    installed.Install(p.msi, p.properties);
    ExpectRegistrationFor(p.proxy);
    ASSERT_TRUE(::DeleteFileW(p.proxy.c_str()));
    ASSERT_TRUE(installed.Uninstall());
    ExpectNoRegistration();
  }
}

// The rolled-back runs of the second test product (TARNVALE_TEST_FAIL_LATE=1, above), where
// what was there before is another installation's, or an older release's.
class RolledBackRunTest : public PackageTest {
 protected:
  static std::wstring Folder() { return ScratchFolder() + L"second product\\"; }
  static std::wstring SecondProxy() { return Folder() + kProxyName; }
  static std::wstring InstallDir() { return L"INSTALLDIR=\"" + Folder() + L"\""; }
  static std::wstring FailLate() { return L" TARNVALE_TEST_FAIL_LATE=1"; }
  // A failed custom action fails the install with ERROR_INSTALL_FAILURE; Wine 8's msiexec exits
  // with ERROR_FUNCTION_FAILED.
  static DWORD FailedExit() {
    return RunningUnderWine() ? static_cast<DWORD>(ERROR_FUNCTION_FAILED) : ERROR_INSTALL_FAILURE;
  }
};

// Another installation's command stored as REG_EXPAND_SZ, as a hand-made registration may be: the
// rollback reads it as the shell does, expanded, and gives the scheme back to that proxy.
TEST_F(RolledBackRunTest, AnInstallGivesAnExpandableCommandBackToItsProxy) {
  const std::wstring other_folder = ScratchFolder() + L"expandable\\";
  const std::wstring other = other_folder + kProxyName;
  MakeFolders(other_folder);
  ASSERT_TRUE(::CopyFileW(ProxyExe().c_str(), other.c_str(), FALSE));
  wchar_t drive[8] = {};
  ASSERT_EQ(::GetEnvironmentVariableW(L"SystemDrive", drive, 8), 2u);
  ASSERT_EQ(_wcsnicmp(other.c_str(), drive, 2), 0)
      << "the scratch folder is not on the system drive";
  const std::wstring command = L"\"%SystemDrive%" + other.substr(2) + L"\" \"%1\"";
  const BYTE* bytes = reinterpret_cast<const BYTE*>(command.c_str());
  RegisterScheme(HKEY_LOCAL_MACHINE, REG_EXPAND_SZ,
                 std::vector<BYTE>(bytes, bytes + (command.size() + 1) * sizeof(wchar_t)));
  InstalledPackage failed;
  failed.Install(SecondProductPath(), InstallDir() + FailLate(), FailedExit());
  EXPECT_TRUE(failed.StillInstalled().empty());
  EXPECT_FALSE(PathExists(SecondProxy()));
  ExpectSchemeRegisteredFor(other);
}

// TARNVALE_SCHEME_TAKEOVER=1 over another program, and the install fails late: the rollback puts
// that program's values back exactly, with their types (a REG_EXPAND_SZ command and DefaultIcon),
// from what the package read before the script ran.
TEST_F(RolledBackRunTest, AnInstallThatTookTheSchemeOverGivesItBackToTheOtherProgram) {
  const std::wstring command = L"\"%SystemDrive%\\Other program\\other.exe\" \"%1\"";
  const BYTE* bytes = reinterpret_cast<const BYTE*>(command.c_str());
  RegisterScheme(HKEY_LOCAL_MACHINE, REG_EXPAND_SZ,
                 std::vector<BYTE>(bytes, bytes + (command.size() + 1) * sizeof(wchar_t)));
  WriteStringValue(HKEY_LOCAL_MACHINE,
                   std::wstring(kSchemeKey) + L"\\" + launcher_proxy::kIconSubkey, nullptr,
                   L"%SystemDrive%\\Other program\\other.exe,1");
  const GuardedState scheme =
      GuardedState::RegistryKey(HKEY_LOCAL_MACHINE, L"HKLM", kSchemeKey, KEY_WOW64_64KEY);
  const std::string before = TakeSnapshot({scheme});
  InstalledPackage failed;
  const MsiexecRun run =
      failed.Install(SecondProductPath(),
                     InstallDir() + L" TARNVALE_SCHEME_TAKEOVER=1" + FailLate(), FailedExit());
  EXPECT_TRUE(failed.StillInstalled().empty());
  EXPECT_FALSE(PathExists(SecondProxy()));
  EXPECT_THAT(run.log, HasSubstr("taken over from another program"));
  EXPECT_EQ(TakeSnapshot({scheme}), before) << run.log;
  scheme.Remove();
}

// The next release fails late. The older release was removed first, outside the new one's
// transaction (RemoveExistingProducts right after InstallValidate, where this product's sequence
// puts it, and where Wine 8's msiexec runs it here too), and the rollback, which read the
// registration once the older release was gone, removes the new one: neither release and no
// registration naming a missing file.
TEST_F(RolledBackRunTest, AFailedUpgradeLeavesTheOlderReleaseOrNothing) {
  InstalledPackage older;
  older.Install(SecondProductPath(), InstallDir());
  ExpectRegistrationFor(SecondProxy());
  InstalledPackage next;
  next.Install(SecondProductNextPath(), FailLate(), FailedExit());
  EXPECT_TRUE(next.StillInstalled().empty());
  EXPECT_TRUE(RelatedProducts(kTestProductSecondUpgradeCode).empty());
  EXPECT_FALSE(PathExists(SecondProxy()));
  ExpectNoRegistration();
}

// An uninstall rolled back while another installation holds the scheme: the uninstall left it to
// that installation, and so does its rollback, which puts back only what the uninstall removed.
TEST_F(RolledBackRunTest, AnUninstallLeavesTheSchemeToTheInstallationThatHoldsIt) {
  if (RunningUnderWine()) {
    GTEST_SKIP() << "Wine 8's msiexec runs no rollback for a failed uninstall";
  }
  InstalledPackage second;
  second.Install(SecondProductPath(), InstallDir());
  package_.Install(PackagePath());
  ExpectRegistrationFor(Proxy());
  const MsiexecRun run = RunMsiexec(L"/x \"" + SecondProductPath() + L"\"" + FailLate());
  EXPECT_EQ(run.exit_code, FailedExit()) << run.log;
  EXPECT_EQ(second.StillInstalled().size(), 1u);
  EXPECT_TRUE(PathExists(SecondProxy()));
  ExpectRegistrationFor(Proxy());
  ExpectLauncherGets(kLink, {kLink});
}

// The package takes the scheme only when it is absent or already names a
// TarnvaleLauncherProxy.exe, or when TARNVALE_SCHEME_TAKEOVER=1 asks for it; uninstall removes
// only what it wrote. The other registrations are the test's own, written first, removed last.
TEST_F(PackageTest, ARegistrationThatIsThereIsRespected) {
  const std::wstring proxy_elsewhere = ScratchFolder() + L"other copy\\" + kProxyName;
  const std::wstring other_program = ScratchFolder() + L"other program\\other.exe";
  const struct {
    const wchar_t* what;
    std::wstring registered;  // empty: none
    bool taken;               // without the takeover property
  } kCases[] = {
      {L"no registration", L"", true},
      {L"one naming a proxy elsewhere", proxy_elsewhere, true},
      {L"one naming the launcher directly", Launcher(), false},
      {L"one naming another program", other_program, false},
  };
  const GuardedState scheme =
      GuardedState::RegistryKey(HKEY_LOCAL_MACHINE, L"HKLM", kSchemeKey, KEY_WOW64_64KEY);
  for (const auto& c : kCases) {
    // The property as given: only 1 asks for the scheme; 0 is a refusal, not a request.
    for (const wchar_t* property :
         {L"", L"TARNVALE_SCHEME_TAKEOVER=0", L"TARNVALE_SCHEME_TAKEOVER=1"}) {
      const bool takeover = std::wstring(property) == L"TARNVALE_SCHEME_TAKEOVER=1";
      SCOPED_TRACE(WideToUtf8(std::wstring(c.what) + L", " + property));
      if (!c.registered.empty()) RegisterSchemeFor(HKEY_LOCAL_MACHINE, c.registered);
      const std::string registered = TakeSnapshot({scheme});
      InstalledPackage installed;
      const MsiexecRun run = installed.Install(PackagePath(), property);
      EXPECT_TRUE(PathExists(Proxy()));
      const bool taken = c.taken || takeover;
      if (taken) {
        ExpectSchemeRegisteredFor(Proxy());
        ExpectLauncherGets(kLink, {kLink});
      } else {
        EXPECT_EQ(TakeSnapshot({scheme}), registered);
        // The reason names the command found.
        EXPECT_THAT(run.log,
                    HasSubstr("is registered to another program (\"" + WideToUtf8(c.registered)));
      }
      if (c.registered == Launcher()) {
        ExpectLauncherGets(kLink, {kLink}, taken ? Proxy() : Launcher());
      }

      ASSERT_TRUE(installed.Uninstall());
      EXPECT_FALSE(PathExists(Proxy()));
      if (taken) {
        EXPECT_FALSE(SchemeRegistered());
      } else {
        EXPECT_EQ(TakeSnapshot({scheme}), registered);
        if (c.registered == Launcher()) ExpectLauncherGets(kLink, {kLink}, Launcher());
      }
      scheme.Remove();
    }
  }
}

// A 32-bit product that references the component group (tests/installed/package_32bit_product.wxs):
// its custom actions register in the 64-bit view as the 64-bit package's do, the key that
// Windows shares between the views and that Wine's 64-bit shell reads.
TEST_F(PackageTest, TheGroupFitsA32BitProduct) {
  package_.Install(Product32Path());
  EXPECT_EQ(RelatedProducts(kTestProduct32UpgradeCode).size(), 1u);
  ExpectRegistrationFor(Proxy());
  if (RunningUnderWine()) {
    // Wine keeps HKLM\Software\Classes apart between the views: a 32-bit program's shell does
    // not see the registration, the 64-bit shell does. On Windows the key is shared, and a
    // 32-bit browser opens the link too.
    EXPECT_FALSE(SchemeRegistered(KEY_WOW64_32KEY));
    ExpectLauncherGets(kLink, {kLink});
  } else {
    EXPECT_EQ(RunProcess(BinaryFolder() + L"shell_open_x86.exe",
                         L"shell_open_x86.exe \"" + std::wstring(kLink) + L"\""),
              ExitCode(kExitLauncherStarted));
    const std::optional<LauncherReport> record = WaitForLauncherReport();
    ASSERT_TRUE(record.has_value()) << "no launcher started";
    EXPECT_EQ(record->argv, (std::vector<std::wstring>{Proxy(), kLink}));
  }
  ASSERT_TRUE(package_.Uninstall());
  EXPECT_TRUE(RelatedProducts(kTestProduct32UpgradeCode).empty());
  EXPECT_FALSE(PathExists(Proxy()));
  ExpectNoRegistration();
  EXPECT_TRUE(PathExists(Launcher()));
}

}  // namespace
}  // namespace test_support
