// The NSIS and Inno Setup kits end to end, through their sample installers (packaging/nsis/,
// packaging/inno/): installed silently with each tool's switches, the registration read back, a
// link opened through the shell, and uninstalled silently through the Uninstall entry, as Apps
// would. Both kits leave the decision and the registry to TarnvaleSchemeRegistration.dll, so the
// rows here are the ways' own: what each installer, uninstaller, repair and upgrade passes to it
// and when. Under Wine they run in a prefix of their own with a display
// (scripts/wine/with_display.sh): Inno Setup's installers make windows even when silent.
//
// Like the package tests they change the machine, so they run only where
// test_support/machine_state.h allows it and remove only what they created.
#include <windows.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "base/utf.h"
#include "base/win/scoped_handle.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "launcher_proxy/running_process_lookup.h"
#include "scheme_registration/scheme_names.h"
#include "test_support/installation_record.h"
#include "test_support/installed_package.h"
#include "test_support/installer_fixture.h"
#include "test_support/machine_snapshot.h"
#include "test_support/package_names.h"
#include "test_support/registry_key.h"
#include "test_support/sample_installers.h"
#include "test_support/test_names.h"
#include "test_support/test_scheme.h"

namespace test_support {
namespace {

using base::WideToUtf8;
using launcher_proxy::kInstallKey;
using launcher_proxy::kLauncherFileName;
using launcher_proxy::kProxyFileName;
using launcher_proxy::kSchemeKey;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Value;

const wchar_t kSchemeDllName[] = L"TarnvaleSchemeRegistration.dll";

struct Kit {
  const char* name;
  const wchar_t* installer_name;  // beside the package, in the build folder
  const wchar_t* next_release;    // the same kit at TARNVALE_NEXT_VERSION, beside the tests
  const char* missing;            // why the build made no installer, or empty
  SampleInstaller sample;         // its silent switches and Uninstall entry
  const wchar_t* takeover;
};

// Test names and failures show the kit by its name.
void PrintTo(const Kit& kit, std::ostream* out) { *out << kit.name; }

const Kit kNsis = {"NSIS",
                   TARNVALE_NSIS_SAMPLE_NAME,
                   L"kit-tests\\TarnvaleLauncherProxy-" TARNVALE_NEXT_VERSION L"-nsis-sample.exe",
                   TARNVALE_NSIS_MISSING,
                   kNsisSample,
                   L"/TAKESCHEME=1"};
const Kit kInno = {"InnoSetup",
                   TARNVALE_INNO_SAMPLE_NAME,
                   L"kit-tests\\TarnvaleLauncherProxy-" TARNVALE_NEXT_VERSION L"-inno-sample.exe",
                   TARNVALE_INNO_MISSING,
                   kInnoSample,
                   L"/TAKESCHEME=1"};
const Kit kKits[] = {kNsis, kInno};

std::wstring InstallerOf(const Kit& kit) { return ConfigurationFolder() + kit.installer_name; }
std::wstring NextReleaseOf(const Kit& kit) { return BinaryFolder() + kit.next_release; }
// The next release's exe: the one built, stamped.
std::string NextReleaseExe() {
  return ReadFileBytes(ProxyExe()) + "kit upgrade test " + WideToUtf8(TARNVALE_NEXT_VERSION);
}

// The proxy's path in |folder| as Windows names the file: normalised, as every way registers it.
std::wstring ProxyIn(const std::wstring& folder) {
  const std::wstring typed = folder + L"\\" + kProxyFileName;
  wchar_t full[MAX_PATH * 2] = {};
  const DWORD length = ::GetFullPathNameW(typed.c_str(), MAX_PATH * 2, full, nullptr);
  return length > 0 && length < MAX_PATH * 2 ? std::wstring(full, length) : typed;
}
std::wstring DefaultFolder() {
  const std::wstring folder = ProgramFilesInstallFolder();
  return folder.substr(0, folder.size() - 1);
}

// Runs |installer| (|kit|'s sample, unless told) silently with |options|; true when it exited
// with 0.
bool InstallKit(const Kit& kit, const std::wstring& options = std::wstring(),
                const std::wstring& installer = std::wstring()) {
  if (!MayChangeMachine()) return false;
  const std::wstring program = installer.empty() ? InstallerOf(kit) : installer;
  const std::wstring command_line =
      L"\"" + program + L"\" " + kit.sample.silent + (options.empty() ? L"" : L" " + options);
  const DWORD code = RunProcess(program, command_line);
  EXPECT_EQ(code, 0u) << WideToUtf8(command_line);
  return code == 0;
}

// The copy of itself that an NSIS uninstaller started without _?= runs from %TEMP%
// (~nsu<n>.tmp\Un.exe; NSIS 2 named it Au_.exe), once it has ended: the installer that started it
// has long returned.
void WaitForUninstallerCopies() {
  for (int i = 0; i < 200 && (launcher_proxy::FindProcessIdByName(L"Un.exe") != 0 ||
                              launcher_proxy::FindProcessIdByName(L"Au_.exe") != 0);
       ++i) {
    ::Sleep(50);
  }
}

// The folders in %TEMP% (an installer's plug-in or temporary folder) that hold a copy of the DLL.
size_t FoldersInTempHoldingTheDll() {
  wchar_t temp[MAX_PATH + 1] = {};
  ::GetTempPathW(MAX_PATH + 1, temp);
  size_t count = 0;
  WIN32_FIND_DATAW found = {};
  HANDLE search = ::FindFirstFileW((std::wstring(temp) + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  do {
    const std::wstring name = found.cFileName;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != L"." && name != L".." &&
        PathExists(temp + name + L"\\" + kSchemeDllName)) {
      ++count;
    }
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return count;
}

// Nothing of a kit's installation left in |folder|: the proxy, the DLL, and then the folder
// itself, which goes last, once the uninstaller's copy has deleted the uninstaller.
void ExpectFolderEmptiedAndGone(const std::wstring& folder) {
  EXPECT_FALSE(PathExists(ProxyIn(folder)));
  EXPECT_FALSE(PathExists(folder + L"\\" + kSchemeDllName));
  for (int i = 0; i < 200 && PathExists(folder); ++i) ::Sleep(50);
  EXPECT_FALSE(PathExists(folder)) << WideToUtf8(folder);
}

// The registration and the Settings entry gone in both views, and the proxy's key with them.
void ExpectNothingRegistered() {
  ExpectNoRegistration();
  EXPECT_FALSE(SchemeRegistered(KEY_WOW64_32KEY));
  EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kPackageKey, KEY_WOW64_64KEY));
}

// Inno Setup's setup log (/LOG=<file>), its NULs dropped.
std::string ReadSetupLog(const std::wstring& log) {
  std::string text = ReadFileBytes(log);
  text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
  return text;
}

GuardedState SchemeKey() {
  return GuardedState::RegistryKey(HKEY_LOCAL_MACHINE, L"HKLM", kSchemeKey, KEY_WOW64_64KEY);
}

class KitTest : public InstallerFixture, public ::testing::WithParamInterface<Kit> {
 protected:
  void SetUpMachine() override {
    ASSERT_STREQ(GetParam().missing, "") << "the " << GetParam().name << " sample installer";
    for (const std::wstring& installer : {InstallerOf(GetParam()), NextReleaseOf(GetParam())}) {
      ASSERT_TRUE(PathExists(installer)) << WideToUtf8(installer) << " is missing";
    }
  }

  bool Install(const std::wstring& options = std::wstring()) {
    return InstallKit(GetParam(), options);
  }
  void Uninstall(const std::wstring& options = std::wstring()) {
    RunUninstallEntry(GetParam().sample, options);
  }
  static std::wstring Proxy() { return ProxyIn(DefaultFolder()); }
  static std::wstring Launcher() { return ProgramFilesInstallFolder() + kLauncherFileName; }
};

// The default folder, beside the launcher; uninstalled while the launcher the proxy started
// still runs, which leaves the launcher's folder and the log alone.
TEST_P(KitTest, InstallsRegistersAndUninstallsOnlyWhatItAdded) {
  const size_t leftover_dlls = FoldersInTempHoldingTheDll();
  InstallLauncherIn(ProgramFilesInstallFolder(), IdleProgramExe());
  const std::string kEarlierLine = "Can't find tarnvale location \"tarnvale://earlier\"\r\n";
  WriteFileBytes(LogFile(), kEarlierLine);
  ASSERT_TRUE(Install());
  EXPECT_TRUE(ReadFileBytes(Proxy()) == ReadFileBytes(ProxyExe())) << "not the exe just built";
  EXPECT_EQ(UninstallValue(GetParam().sample, L"DisplayName").value, kProductDisplayName);
  ExpectRegistrationFor(Proxy());
  EXPECT_EQ(RecordedInstallFolder(), ProgramFilesInstallFolder());

  OpenLinkAndKeepTheLauncher(kLink);
  if (HasFatalFailure()) return;

  Uninstall();
  EXPECT_FALSE(PathExists(Proxy()));
  EXPECT_FALSE(PathExists(ProgramFilesInstallFolder() + kSchemeDllName));
  ExpectNothingRegistered();
  EXPECT_FALSE(InstallationRecordKeyExists(KEY_WOW64_32KEY));
  EXPECT_TRUE(PathExists(Launcher()));
  EXPECT_EQ(ReadFileBytes(LogFile()), kEarlierLine);
  EXPECT_NE(launcher_proxy::FindProcessIdByName(kLauncherFileName), 0u) << "the launcher ended";
  // Each run unloads the DLL after its call, so that its plug-in folder in %TEMP% goes with it
  // when the run ends.
  WaitForUninstallerCopies();
  EXPECT_EQ(FoldersInTempHoldingTheDll(), leftover_dlls) << "a temporary copy of the DLL stays";
}

// Folders a user may type or a studio may choose: each registers the exact quoted command of
// the file as Windows names it, and the uninstall removes it all with the folder the installer
// made. A link reaches that proxy, except through a folder with a percent sign: the shell reads
// % in the command as the start of one of its own parameters (%1, %L, an environment variable
// up to the next %), so under Wine the command it builds names no file (ShellExecuteExW fails
// with ERROR_FILE_NOT_FOUND); docs/shipping.md tells studios to keep % out of the folder's name.
TEST_P(KitTest, EveryFolderRegistersTheExactQuotedCommandAndUninstallRemovesIt) {
  const std::wstring scratch = ScratchFolder();
  std::wstring long_folder = scratch + L"long ";
  while (long_folder.size() < 200) long_folder += L"tarnvale ";
  long_folder.resize(200);
  const struct {
    const char* what;
    std::wstring typed;   // as given to the installer
    std::wstring folder;  // where it installs
    bool link_opens;
  } kFolders[] = {
      {"blanks and letters beyond ASCII", scratch + L"Spiele \u00c4\u00df t\u00e4rnvale \u0141",
       scratch + L"Spiele \u00c4\u00df t\u00e4rnvale \u0141", true},
      {"& ; ' #", scratch + L"A&B ;x 'q' #1", scratch + L"A&B ;x 'q' #1", true},
      {"%", scratch + L"100% x %PATH% y", scratch + L"100% x %PATH% y", false},
      {"a doubled backslash", scratch + L"Games\\\\tarnvale", scratch + L"Games\\tarnvale", true},
      {"a trailing backslash", scratch + L"trailing\\", scratch + L"trailing", true},
      {"about 200 characters", long_folder, long_folder, true},
  };
  for (const auto& f : kFolders) {
    SCOPED_TRACE(f.what);
    StartAfresh();
    InstallLauncherIn(ProgramFilesInstallFolder());
    ASSERT_TRUE(Install(GetParam().sample.folder_switch(f.typed)));
    const std::wstring proxy = ProxyIn(f.folder);
    EXPECT_TRUE(PathExists(proxy)) << WideToUtf8(proxy);
    ExpectRegistrationFor(proxy);
    if (f.link_opens) ExpectLinkReaches(proxy);
    Uninstall();
    ExpectFolderEmptiedAndGone(f.folder);
    ExpectNothingRegistered();
  }
}

// The install-time rule: a registration naming another program survives install and uninstall
// unless the takeover switch is given; one naming a proxy elsewhere is taken. The registrations
// are the test's own.
TEST_P(KitTest, ARegistrationThatIsThereIsRespected) {
  InstallLauncherIn(ProgramFilesInstallFolder());
  const std::wstring proxy_elsewhere = ScratchFolder() + L"other copy\\" + kProxyFileName;
  const std::wstring other_program = ScratchFolder() + L"other program\\other.exe";
  const struct {
    const wchar_t* what;
    std::wstring registered;
    std::wstring switches;
    bool taken;
  } kCases[] = {
      {L"one naming a proxy elsewhere", proxy_elsewhere, L"", true},
      {L"one naming another program", other_program, L"", false},
      // Only 1 asks for the scheme; 0 is a refusal, not a request.
      {L"one naming another program, the takeover switch 0", other_program, L"/TAKESCHEME=0",
       false},
      {L"one naming another program, taken over", other_program, GetParam().takeover, true},
  };
  const GuardedState scheme = SchemeKey();
  const bool inno = std::string(GetParam().name) == kInno.name;
  for (const auto& c : kCases) {
    SCOPED_TRACE(WideToUtf8(c.what));
    RegisterSchemeFor(HKEY_LOCAL_MACHINE, c.registered);
    const std::string registered = TakeSnapshot({scheme});
    // Inno Setup's setup log holds the result and the advice; NSIS's details are not logged
    // when silent, and the sample writes $TarnvaleSchemeResult where it is told.
    const std::wstring log = ScratchFolder() + L"setup.log";
    std::wstring options = c.switches;
    options += (inno ? L" /LOG=\"" : L" /SCHEMERESULT=") + log + (inno ? L"\"" : L"");
    ASSERT_TRUE(Install(options));
    EXPECT_TRUE(PathExists(Proxy()));
    const std::string result = c.taken ? "taken" : "left alone";
    if (inno) {
      EXPECT_THAT(ReadSetupLog(log), HasSubstr("TarnvaleSchemeResult: " + result + "\r\n"));
    } else {
      EXPECT_EQ(ReadFileBytes(log), result);
    }
    if (c.taken) {
      ExpectRegistrationFor(Proxy());
      ExpectLinkReaches(Proxy());
    } else {
      EXPECT_EQ(TakeSnapshot({scheme}), registered);
      EXPECT_FALSE(
          RegistryKeyExists(HKEY_LOCAL_MACHINE, launcher_proxy::kProgIdKey, KEY_WOW64_64KEY))
          << "the Settings entry was written for a scheme left alone";
      if (inno) {
        // The advice names the switch the next row runs and sees work.
        EXPECT_THAT(ReadSetupLog(log),
                    AllOf(HasSubstr("The tarnvale: scheme is registered to another program ("),
                          HasSubstr("To register the proxy instead, run setup again with "
                                    "/TAKESCHEME=1.")));
      }
    }
    Uninstall();
    EXPECT_FALSE(PathExists(Proxy()));
    if (c.taken) {
      ExpectNothingRegistered();
    } else {
      EXPECT_EQ(TakeSnapshot({scheme}), registered);
    }
    scheme.Remove();
  }
}

// The installation record names the folder the sample installed into, the launcher's; the
// uninstall removes it only while it still names that folder: one that another installation
// wrote since stays, as it was.
TEST_P(KitTest, TheInstallationRecordNamesTheFolderAndOnlyItsOwnGoes) {
  const std::wstring chosen = ScratchFolder() + L"Spiele \u00c4\u00df";
  const std::wstring other = ScratchFolder() + L"other installation\\";
  const struct {
    const char* what;
    std::wstring typed;     // the folder switch's folder; empty: the default one
    std::wstring recorded;  // what the record holds then
    bool rewritten;         // another installation writes the record after this install
  } kRows[] = {
      {"the default folder", L"", ProgramFilesInstallFolder(), false},
      {"a chosen folder, with a doubled backslash", ScratchFolder() + L"Games\\\\tarnvale",
       ScratchFolder() + L"Games\\tarnvale\\", false},
      {"a chosen folder, rewritten by another installation", chosen, chosen + L"\\", true},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.what);
    StartAfresh();
    ASSERT_TRUE(Install(row.typed.empty() ? L"" : GetParam().sample.folder_switch(row.typed)));
    EXPECT_EQ(RecordedInstallFolder(), row.recorded);
    InstallLauncherIn(row.recorded);
    ExpectLinkReaches(ProxyIn(row.recorded.substr(0, row.recorded.size() - 1)));
    if (row.rewritten) RecordInstallationFolder(other);
    Uninstall();
    if (row.rewritten) {
      EXPECT_EQ(RecordedInstallFolder(), other) << "another installation's record changed";
    } else {
      EXPECT_FALSE(InstallationRecordKeyExists(KEY_WOW64_32KEY));
    }
  }
}

// What each kit's installer and uninstaller do on the way out and when run again: the proxy
// registered on a clean machine, then, in half the rows, another program's registration written
// over it; then an uninstall, a repair (the same installer again) or an upgrade to the next
// release (NSIS: the old uninstaller told it is one, then the new installer; Inno Setup: the new
// installer over the installation). Another program's registration is never touched; the proxy's
// own is removed by the uninstall and kept by the others.
TEST_P(KitTest, OnTheWayOutAndWhenRunAgainOnlyItsOwnRegistrationChanges) {
  enum class Step { kUninstall, kRepair, kUpgrade };
  const struct {
    const char* what;
    Step step;
    bool written_over;
  } kRows[] = {
      {"uninstall", Step::kUninstall, false},
      {"repair", Step::kRepair, false},
      {"upgrade", Step::kUpgrade, false},
      {"another program's registration, then uninstall", Step::kUninstall, true},
      {"another program's registration, then repair", Step::kRepair, true},
      {"another program's registration, then upgrade", Step::kUpgrade, true},
  };
  const std::wstring other_program = ScratchFolder() + L"other program\\other.exe";
  const GuardedState scheme = SchemeKey();
  const bool nsis = std::string(GetParam().name) == kNsis.name;
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.what);
    StartAfresh();
    InstallLauncherIn(ProgramFilesInstallFolder());
    ASSERT_TRUE(Install());
    ExpectRegistrationFor(Proxy());
    std::string theirs;
    if (row.written_over) {
      RegisterSchemeFor(HKEY_LOCAL_MACHINE, other_program);
      theirs = TakeSnapshot({scheme});
    }
    if (row.step == Step::kUninstall) {
      Uninstall();
      EXPECT_FALSE(PathExists(Proxy()));
    } else {
      const bool upgrade = row.step == Step::kUpgrade;
      if (upgrade && nsis) Uninstall(L"/UPGRADE=1");
      ASSERT_TRUE(InstallKit(GetParam(), L"", upgrade ? NextReleaseOf(GetParam()) : L""));
      EXPECT_TRUE(ReadFileBytes(Proxy()) ==
                  (upgrade ? NextReleaseExe() : ReadFileBytes(ProxyExe())))
          << "not the release's exe";
    }
    if (row.written_over) {
      EXPECT_EQ(TakeSnapshot({scheme}), theirs) << "another program's registration changed";
    } else if (row.step == Step::kUninstall) {
      ExpectNothingRegistered();
    } else {
      ExpectRegistrationFor(Proxy());
      ExpectLinkReaches(Proxy());
    }
    if (row.step != Step::kUninstall) {
      Uninstall();
      if (row.written_over) {
        EXPECT_EQ(TakeSnapshot({scheme}), theirs);
      }
    }
    // The Settings entry names this installation's proxy whatever the scheme names: it goes.
    EXPECT_FALSE(
        RegistryKeyExists(HKEY_LOCAL_MACHINE, launcher_proxy::kProgIdKey, KEY_WOW64_64KEY));
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, kPackageKey, KEY_WOW64_64KEY));
  }
}

// What the uninstaller cannot decide about it leaves as it is, says why in its log, and still
// uninstalls: a command that is not a string, and (Inno Setup, whose uninstaller calls the copy
// of the DLL installed beside the proxy) that copy gone.
TEST_P(KitTest, WhatTheUninstallerCannotReadIsLeftAndTheUninstallSucceeds) {
  const struct {
    const char* what;
    bool command_not_a_string;
    bool inno_only;
  } kRows[] = {
      {"a command that is not a string", true, false},
      {"the uninstaller's copy of the DLL gone", false, true},
  };
  const GuardedState scheme = SchemeKey();
  for (const auto& row : kRows) {
    if (row.inno_only && std::string(GetParam().name) != kInno.name) continue;
    SCOPED_TRACE(row.what);
    StartAfresh();
    InstallLauncherIn(ProgramFilesInstallFolder());
    ASSERT_TRUE(Install());
    if (row.command_not_a_string) {
      RegisterScheme(HKEY_LOCAL_MACHINE, REG_DWORD, {1, 0, 0, 0});
    } else {
      ASSERT_TRUE(::DeleteFileW((ProgramFilesInstallFolder() + kSchemeDllName).c_str()));
    }
    const std::string before = TakeSnapshot({scheme});
    Uninstall();
    EXPECT_FALSE(PathExists(Proxy()));
    EXPECT_EQ(TakeSnapshot({scheme}), before);
  }
}

// The proxy's file gone before the uninstall (an antivirus quarantine, a user's clean-up): the
// uninstaller names the proxy from its folder, never from the file, and removes the
// registration that still names it, in the default folder and in one typed with a trailing
// backslash.
TEST_P(KitTest, UninstallAfterTheProxyIsGoneRemovesItsRegistration) {
  const std::wstring typed = ScratchFolder() + L"quarantined\\";
  const std::wstring folder = ScratchFolder() + L"quarantined";
  for (const bool default_folder : {true, false}) {
    SCOPED_TRACE(default_folder ? "the default folder" : "a folder typed with a backslash");
    StartAfresh();
    InstallLauncherIn(ProgramFilesInstallFolder());
    ASSERT_TRUE(Install(default_folder ? L"" : GetParam().sample.folder_switch(typed)));
    const std::wstring proxy = default_folder ? Proxy() : ProxyIn(folder);
    ExpectRegistrationFor(proxy);
    ASSERT_TRUE(::DeleteFileW(proxy.c_str()));
    Uninstall();
    ExpectNothingRegistered();
    if (!default_folder) ExpectFolderEmptiedAndGone(folder);
  }
}

// An NSIS upgrade runs the old uninstaller before the new installer; told that it is one, the
// uninstaller keeps the proxy and its registration for the new installer to replace, so links
// work throughout. (Inno Setup upgrades by installing over the old version, tested above.)
using NsisUpgradeTest = KitTest;

TEST_P(NsisUpgradeTest, TheOldUninstallerKeepsTheProxyForTheNewInstaller) {
  InstallLauncherIn(ProgramFilesInstallFolder());
  ASSERT_TRUE(Install());
  Uninstall(L"/UPGRADE=1");
  EXPECT_TRUE(PathExists(Proxy()));
  ExpectRegistrationFor(Proxy());
  ExpectLinkReaches(Proxy());
  ASSERT_TRUE(InstallKit(GetParam(), L"", NextReleaseOf(GetParam())));
  EXPECT_TRUE(ReadFileBytes(Proxy()) == NextReleaseExe()) << "not the next release's exe";
  ExpectRegistrationFor(Proxy());
  Uninstall();
  EXPECT_FALSE(PathExists(Proxy()));
  ExpectNothingRegistered();
}

// The scheme's command naming the proxy by its short name (C:\PROGRA~2\...\TARNVA~1.EXE), as a
// hand-made or older registration may: the uninstaller asks the DLL while the file is still
// there, which finds the two names one file, and then deletes it.
TEST_P(KitTest, UninstallRemovesACommandThatNamesTheProxyByItsShortName) {
  InstallLauncherIn(ProgramFilesInstallFolder());
  ASSERT_TRUE(Install());
  wchar_t short_path[MAX_PATH] = {};
  const DWORD length = ::GetShortPathNameW(Proxy().c_str(), short_path, MAX_PATH);
  ASSERT_GT(length, 0u);
  ASSERT_LT(length, static_cast<DWORD>(MAX_PATH));
  ASSERT_NE(std::wstring(short_path), Proxy()) << "the file system gives the proxy no short name";
  WriteStringValue(HKEY_LOCAL_MACHINE, SchemeSubkey(launcher_proxy::kCommandSubkey), nullptr,
                   SchemeCommandFor(short_path));
  Uninstall();
  EXPECT_FALSE(PathExists(Proxy()));
  ExpectNothingRegistered();
}

// A copy that fails (a file of the installation held open by another program) aborts setup
// before it registers anything: the registration comes after the files, so that no link is
// handed to a proxy that is not there. (Inno Setup: the DLL's copy in {app} is copied before the
// proxy, and setup's default answer when silent is to abort.)
TEST_P(KitTest, AFailedCopyRegistersNothing) {
  if (std::string(GetParam().name) != kInno.name) {
    GTEST_SKIP() << "NSIS's File goes on past a file it cannot write when silent";
  }
  InstallLauncherIn(ProgramFilesInstallFolder());
  const std::wstring held = ProgramFilesInstallFolder() + kSchemeDllName;
  WriteFileBytes(held, "held open by another program");
  base::win::ScopedHandle holder(::CreateFileW(held.c_str(), GENERIC_READ, 0, nullptr,
                                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(holder.IsValid());
  const std::wstring program = InstallerOf(GetParam());
  EXPECT_NE(RunProcess(program, L"\"" + program + L"\" " + GetParam().sample.silent), 0u);
  holder.Reset();
  EXPECT_FALSE(PathExists(Proxy()));
  ExpectNothingRegistered();
  EXPECT_FALSE(UninstallEntryExists(GetParam().sample));
}

// The next release's installer over the installed sample, into the same folder: it runs the
// installed uninstaller in place (_?=, which ExecWait then waits for) as an upgrade, and
// replaces the proxy. Once every uninstaller has ended, the new uninstaller, its Uninstall key
// and the registration are there, and the old uninstaller's copy deleted nothing of them.
TEST_P(NsisUpgradeTest, TheNextReleaseUpgradesInPlaceAndKeepsItsUninstaller) {
  InstallLauncherIn(ProgramFilesInstallFolder());
  ASSERT_TRUE(Install());
  const std::wstring uninstaller =
      DefaultFolder() + L"\\Uninstall " + kProductDisplayName + L".exe";
  ASSERT_TRUE(InstallKit(GetParam(), L"", NextReleaseOf(GetParam())));
  WaitForUninstallerCopies();
  EXPECT_TRUE(ReadFileBytes(Proxy()) == NextReleaseExe()) << "not the next release's exe";
  EXPECT_TRUE(PathExists(uninstaller));
  EXPECT_EQ(UninstallValue(GetParam().sample, L"DisplayVersion").value, TARNVALE_NEXT_VERSION);
  EXPECT_EQ(UninstallValue(GetParam().sample, L"UninstallString").value,
            L"\"" + uninstaller + L"\"");
  ExpectRegistrationFor(Proxy());
  ExpectLinkReaches(Proxy());
  Uninstall();
  EXPECT_FALSE(PathExists(Proxy()));
  ExpectNothingRegistered();
}

// The proxy held open by another program when the uninstaller runs: the file cannot be deleted,
// so the uninstall stops (each kit's Abort: NSIS's exit code 2; Inno Setup's at usUninstall,
// before its uninstaller removes anything) with the installation and its registration as they
// were; once the file is free, it uninstalls.
using UninstallHeldProxyTest = KitTest;

TEST_P(UninstallHeldProxyTest, AnUninstallThatCannotDeleteTheProxyLeavesTheRegistrationAsItWas) {
  const bool inno = std::string(GetParam().name) == kInno.name;
  InstallLauncherIn(ProgramFilesInstallFolder());
  ASSERT_TRUE(Install());
  const std::string before = TakeSnapshot({SchemeKey()});
  {
    base::win::ScopedHandle holder(::CreateFileW(Proxy().c_str(), GENERIC_READ, 0, nullptr,
                                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(holder.IsValid());
    const RegistryString command = UninstallValue(GetParam().sample, L"UninstallString");
    ASSERT_EQ(command.status, ERROR_SUCCESS);
    const std::wstring uninstaller = UninstallerIn(command.value);
    if (inno) {
      // Inno Setup's uninstaller returns at once and goes on from a copy of itself: its log says
      // when the kit stopped it, the undo done.
      const std::wstring log = ScratchFolder() + L"held proxy uninstall.log";
      RunProcess(uninstaller,
                 command.value + L" " + GetParam().sample.silent + L" /LOG=\"" + log + L"\"");
      const std::string stopped = "cannot be deleted: the uninstall stops";
      for (int i = 0; i < 600 && !Value(ReadSetupLog(log), HasSubstr(stopped)); ++i) ::Sleep(50);
      ASSERT_THAT(ReadSetupLog(log), HasSubstr(stopped));
      for (int i = 0; i < 200 && PathExists(log) && !::DeleteFileW(log.c_str()); ++i) ::Sleep(50);
    } else {
      // _?= runs it in place, and so to its end.
      EXPECT_EQ(RunProcess(uninstaller, command.value + L" /S _?=" + DefaultFolder()), 2u);
    }
  }
  EXPECT_TRUE(PathExists(Proxy()));
  // Inno Setup's uninstaller removed nothing either: the DLL's copy in {app} is there.
  if (inno) {
    EXPECT_TRUE(PathExists(DefaultFolder() + L"\\" + kSchemeDllName));
  }
  EXPECT_TRUE(UninstallEntryExists(GetParam().sample));
  EXPECT_EQ(TakeSnapshot({SchemeKey()}), before);
  ExpectRegistrationFor(Proxy());
  ExpectLinkReaches(Proxy());
  Uninstall();
  ExpectNothingRegistered();
}

// A studio's install that fails after the kit's install macro (a later Abort), its .onInstFailed
// inserting TarnvaleInstallFailed (tests/installed/nsis/failing_install_test.nsi): the
// registration is as the install found it, none, another installation's, or another program's
// that the install took over (/TAKESCHEME=1), its values exactly as they were.
using NsisFailingInstallTest = InstallerFixture;

TEST_F(NsisFailingInstallTest, TheRegistrationIsPutBackAsTheInstallFoundIt) {
  if (ChangesRefused()) return;
  ASSERT_STREQ(kNsis.missing, "") << "the NSIS test installer";
  const std::wstring installer = BinaryFolder() + TARNVALE_NSIS_FAILING_TEST_NAME;
  ASSERT_TRUE(PathExists(installer)) << WideToUtf8(installer) << " is missing";
  const std::wstring folder = ScratchFolder() + L"failing install";
  const std::wstring other_folder = ScratchFolder() + L"other way\\";
  const std::wstring other = other_folder + kProxyFileName;
  const std::wstring other_program = ScratchFolder() + L"other program\\other.exe";
  enum class Before { kNone, kAnotherInstallation, kAnotherProgram };
  for (const Before before_install :
       {Before::kNone, Before::kAnotherInstallation, Before::kAnotherProgram}) {
    SCOPED_TRACE(before_install == Before::kNone ? "none before"
                 : before_install == Before::kAnotherInstallation
                     ? "another installation's before"
                     : "another program's, taken over");
    StartAfresh();
    std::wstring options;
    if (before_install == Before::kAnotherInstallation) {
      MakeFolders(other_folder);
      ASSERT_TRUE(::CopyFileW(ProxyExe().c_str(), other.c_str(), FALSE));
      RegisterSchemeFor(HKEY_LOCAL_MACHINE, other);
    } else if (before_install == Before::kAnotherProgram) {
      RegisterSchemeFor(HKEY_LOCAL_MACHINE, other_program);
      options = L" /TAKESCHEME=1";
    }
    const std::string before = TakeSnapshot({SchemeKey()});
    EXPECT_EQ(RunProcess(installer, L"\"" + installer + L"\" /S" + options + L" /D=" + folder), 2u);
    if (before_install == Before::kNone) {
      ExpectNothingRegistered();
    } else if (before_install == Before::kAnotherInstallation) {
      // Registered again for that proxy, by the install rule (with its DefaultIcon).
      ExpectSchemeRegisteredFor(other);
    } else {
      EXPECT_EQ(TakeSnapshot({SchemeKey()}), before);
    }
  }
}

// A studio's NSIS script that chose a registry view writes in it before and after each macro:
// the macros leave that view as they found it, the 64-bit one or the default 32-bit one.
using NsisRegistryViewTest = InstallerFixture;

TEST_F(NsisRegistryViewTest, TheScriptsOwnViewHoldsBeforeAndAfterEachMacro) {
  if (ChangesRefused()) return;
  ASSERT_STREQ(kNsis.missing, "") << "the NSIS test installer";
  const std::wstring installer = BinaryFolder() + TARNVALE_NSIS_VIEW_TEST_NAME;
  ASSERT_TRUE(PathExists(installer)) << WideToUtf8(installer) << " is missing";
  const std::wstring marks = std::wstring(launcher_proxy::kInstallKey) + L"\\registry view test";
  const std::wstring folder = ScratchFolder() + L"view test";
  const std::wstring uninstaller = folder + L"\\registry-view-test-uninstall.exe";
  for (const REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
    const bool wide = view == KEY_WOW64_64KEY;
    SCOPED_TRACE(wide ? "the 64-bit view" : "the default 32-bit view");
    StartAfresh();
    const std::wstring choice = wide ? L" /VIEW=64" : L"";
    ASSERT_EQ(RunProcess(installer, L"\"" + installer + L"\" /S" + choice + L" /D=" + folder), 0u);
    ExpectRegistrationFor(ProxyIn(folder));
    // _?= runs the uninstaller in place, and so to its end.
    ASSERT_EQ(RunProcess(uninstaller, L"\"" + uninstaller + L"\" /S" + choice + L" _?=" + folder),
              0u);
    ExpectNothingRegistered();
    for (const wchar_t* mark :
         {L"before install", L"after install", L"before uninstall", L"after uninstall"}) {
      EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, marks, mark, view).value, L"1")
          << WideToUtf8(mark);
    }
    EXPECT_FALSE(RegistryKeyExists(HKEY_LOCAL_MACHINE, marks.c_str(),
                                   wide ? KEY_WOW64_32KEY : KEY_WOW64_64KEY));
  }
}

std::string KitName(const ::testing::TestParamInfo<Kit>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Kits, KitTest, ::testing::ValuesIn(kKits), KitName);
INSTANTIATE_TEST_SUITE_P(Kits, NsisUpgradeTest, ::testing::Values(kNsis), KitName);
INSTANTIATE_TEST_SUITE_P(Kits, UninstallHeldProxyTest, ::testing::ValuesIn(kKits), KitName);

// A studio moving from one way to another: the second way, installed into its own folder, takes
// the registration (it names a TarnvaleLauncherProxy.exe); removing the first then leaves it in
// place, and links reach the launcher throughout, through the proxy the registration names.
struct Way {
  const char* name;
  // Installs into |folder| (no trailing backslash); true when the installer succeeded.
  std::function<bool(const std::wstring& folder)> install;
  std::function<void()> uninstall;
};

class MovingBetweenWaysTest : public InstallerFixture {
 protected:
#ifdef TARNVALE_PACKAGE_FILE_NAME
  // The package, installed with msiexec; the products it brings are this test's.
  Way PackageWay() {
    return {"MSI",
            [this](const std::wstring& folder) {
              const std::wstring properties =
                  folder == DefaultFolder() ? L"" : L"INSTALLDIR=\"" + folder + L"\\\"";
              return package_.Install(BinaryFolder() + TARNVALE_PACKAGE_FILE_NAME, properties)
                         .exit_code == ERROR_SUCCESS;
            },
            [this] { EXPECT_TRUE(package_.Uninstall()); }};
  }
  InstalledPackage package_;
#endif
  Way KitWay(const Kit& kit) {
    return {kit.name,
            [&kit](const std::wstring& folder) {
              return InstallKit(kit,
                                folder == DefaultFolder() ? L"" : kit.sample.folder_switch(folder));
            },
            [&kit] { RunUninstallEntry(kit.sample); }};
  }
};

TEST_F(MovingBetweenWaysTest, TheSecondWayKeepsTheRegistrationWhenTheFirstIsRemoved) {
  if (ChangesRefused()) return;
  for (const Kit& kit : kKits) {
    ASSERT_STREQ(kit.missing, "") << "the " << kit.name << " sample installer";
  }
  const struct {
    Way first;
    Way second;
  } kMoves[] = {
      {KitWay(kInno), KitWay(kNsis)},
      {KitWay(kNsis), KitWay(kInno)},
#ifdef TARNVALE_PACKAGE_FILE_NAME
      {PackageWay(), KitWay(kNsis)},
      {KitWay(kNsis), PackageWay()},
#endif
  };
  const std::wstring second_folder = ScratchFolder() + L"second way";
  for (const auto& move : kMoves) {
    SCOPED_TRACE(std::string(move.first.name) + " then " + move.second.name);
    StartAfresh();
    InstallLauncherIn(ProgramFilesInstallFolder());
    ASSERT_TRUE(move.first.install(DefaultFolder()));
    ExpectLinkReaches(ProxyIn(DefaultFolder()));
    ASSERT_TRUE(move.second.install(second_folder));
    ExpectRegistrationFor(ProxyIn(second_folder));
    ExpectLinkReaches(ProxyIn(second_folder));
    move.first.uninstall();
    EXPECT_FALSE(PathExists(ProxyIn(DefaultFolder())));
    ExpectRegistrationFor(ProxyIn(second_folder));
    ExpectLinkReaches(ProxyIn(second_folder));
    move.second.uninstall();
    ExpectNothingRegistered();
  }
}

}  // namespace
}  // namespace test_support
