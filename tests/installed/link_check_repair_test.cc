// TarnvaleLinkCheck --repair under Wine: a table of starting states, each repaired with and
// without --take-over, judged by the registry after it, by the report run again, and by the undo
// file, which imported back must give the registry exactly as it was.
//
// Wine difference met here: Wine's HKEY_CLASSES_ROOT does not show HKCU\Software\Classes (a key
// written there is not found through HKCR), so a link cannot be opened through Wine's shell with
// the per-user registration a repair writes. These rows are judged by the registry and by the
// link check's own report, which merges the classes as Windows does, never by opening a link.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "base/utf.h"
#include "base/win/registry_key.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "link_check/exit_codes.h"
#include "link_check/repair.h"
#include "scheme_registration/scheme_names.h"
#include "test_support/captured_run.h"
#include "test_support/installation_fixture.h"
#include "test_support/json_reader.h"
#include "test_support/link_check_run.h"
#include "test_support/machine_snapshot.h"
#include "test_support/package_names.h"
#include "test_support/registry_key.h"
#include "test_support/test_files.h"
#include "test_support/test_names.h"
#include "test_support/test_scheme.h"

namespace test_support {
namespace {

using base::WideToUtf8;
using link_check::kExitBadCommandLine;
using link_check::kExitNothingWrong;
using link_check::kExitProblemFound;
using ::testing::HasSubstr;

// The registry the tests may change (the guard's keys and values), as text.
std::string RegistrySnapshot() {
  std::vector<GuardedState> keys;
  for (const GuardedState& item : StateTheInstallationTestsChange()) {
    if (item.kind == GuardedState::Kind::kRegistryKey ||
        item.kind == GuardedState::Kind::kRegistryValue) {
      keys.push_back(item);
    }
  }
  return TakeSnapshot(keys);
}

// reg.exe's import, as a user would put the undo file back.
DWORD ImportRegFile(const std::wstring& file) {
  wchar_t system[MAX_PATH] = {};
  ::GetSystemDirectoryW(system, MAX_PATH);
  const std::wstring reg = std::wstring(system) + L"\\reg.exe";
  return RunCapturingOutput(reg, L"reg.exe import \"" + file + L"\"").exit_code;
}

bool UserKeyExists(const std::wstring& key) {
  return RegistryKeyExists(HKEY_CURRENT_USER, key.c_str(), KEY_WOW64_64KEY);
}

class LinkCheckRepairTest : public InstallationFixture {
 protected:
  void SetUpMachine() override { recorded_ = ScratchFolder() + L"recorded install\\"; }

  void LayDownIntactInstallation() {
    RegisterSchemeFor(HKEY_LOCAL_MACHINE, ProxyExe());
    RegisterSettingsFor(HKEY_LOCAL_MACHINE, ProxyExe());
    InstallRecordedLauncher(recorded_);
  }
  // The proxy installed beside the launcher, in the recorded folder, and registered nowhere.
  void InstallUnregisteredProxy() {
    InstallRecordedLauncher(recorded_);
    ASSERT_TRUE(
        ::CopyFileW(ProxyExe().c_str(), (recorded_ + link_check::kProxyFileName).c_str(), FALSE));
  }

  std::wstring recorded_;
};

TEST_F(LinkCheckRepairTest, RepairsWhatAUserMayAndUndoesExactly) {
  const std::wstring scheme = launcher_proxy::kSchemeKey;
  const std::wstring choice =
      std::wstring(launcher_proxy::kUrlAssociationKey) + L"\\" + launcher_proxy::kUserChoiceSubkey;
  const std::wstring latest = std::wstring(launcher_proxy::kUrlAssociationKey) + L"\\" +
                              launcher_proxy::kUserChoiceLatestSubkey;
  const auto other_handler = [] {
    WriteStringValue(HKEY_CURRENT_USER,
                     std::wstring(kOtherHandlerProgIdKey) + L"\\shell\\open\\command", nullptr,
                     SchemeCommandFor(RecordingLauncher64Exe()));
  };
  struct Outcome {
    DWORD exit_code;
    bool changed;
    std::function<void()> expect_registry;  // After the repair.
  };
  const struct {
    const char* name;
    std::function<void()> lay_down;
    Outcome repair;
    Outcome take_over;
  } kRows[] = {
      {"nothing to mend",
       [&] { LayDownIntactInstallation(); },
       {ExitCode(kExitNothingWrong), false, [] {}},
       {ExitCode(kExitNothingWrong), false, [] {}}},
      {"a stale per-user key over a working machine key",
       [&] {
         LayDownIntactInstallation();
         RegisterSchemeFor(HKEY_CURRENT_USER, ScratchFolder() + L"gone\\Proxy.exe");
       },
       {ExitCode(kExitNothingWrong), true, [&] { EXPECT_FALSE(UserKeyExists(scheme)); }},
       {ExitCode(kExitNothingWrong), true, [&] { EXPECT_FALSE(UserKeyExists(scheme)); }}},
      {"a per-user key naming another program",
       [&] {
         LayDownIntactInstallation();
         RegisterSchemeFor(HKEY_CURRENT_USER, RecordingLauncher64Exe());
       },
       {ExitCode(kExitProblemFound), false, [&] { EXPECT_TRUE(UserKeyExists(scheme)); }},
       {ExitCode(kExitNothingWrong), true, [&] { EXPECT_FALSE(UserKeyExists(scheme)); }}},
      {"a choice of a ProgId that does not exist",
       [&] {
         LayDownIntactInstallation();
         SetUserChoice(L"Gone.ProgId");
       },
       {ExitCode(kExitNothingWrong), true, [&] { EXPECT_FALSE(UserKeyExists(choice)); }},
       {ExitCode(kExitNothingWrong), true, [&] { EXPECT_FALSE(UserKeyExists(choice)); }}},
      {"UserChoiceLatest choosing another program over UserChoice choosing the proxy",
       [&] {
         LayDownIntactInstallation();
         other_handler();
         SetUserChoice(launcher_proxy::kProgId);
         SetUserChoiceLatest(kOtherHandlerProgId);
       },
       {ExitCode(kExitProblemFound), false, [&] { EXPECT_TRUE(UserKeyExists(latest)); }},
       {ExitCode(kExitNothingWrong), true,
        [&] {
          EXPECT_FALSE(UserKeyExists(latest));
          EXPECT_TRUE(UserKeyExists(choice)) << "a choice of the proxy stays";
        }}},
      {"no registration, the proxy installed in the recorded folder",
       [&] { InstallUnregisteredProxy(); },
       {ExitCode(kExitNothingWrong), true,
        [&] {
          const std::wstring proxy = recorded_ + link_check::kProxyFileName;
          EXPECT_EQ(
              ReadRegistryString(HKEY_CURRENT_USER, scheme + L"\\shell\\open\\command", nullptr)
                  .value,
              SchemeCommandFor(proxy));
          EXPECT_EQ(
              ReadRegistryString(
                  HKEY_CURRENT_USER,
                  launcher_proxy::kProgIdKey + std::wstring(L"\\shell\\open\\command"), nullptr)
                  .value,
              SchemeCommandFor(proxy));
          EXPECT_EQ(ReadRegistryString(
                        HKEY_CURRENT_USER,
                        std::wstring(launcher_proxy::kCapabilitiesKey) + L"\\URLAssociations",
                        launcher_proxy::kSchemeName)
                        .value,
                    launcher_proxy::kProgId);
          EXPECT_EQ(
              ReadRegistryString(HKEY_CURRENT_USER, launcher_proxy::kRegisteredApplicationsKey,
                                 launcher_proxy::kRegisteredApplicationValue)
                  .value,
              launcher_proxy::kCapabilitiesKey);
          EXPECT_FALSE(SchemeRegistered()) << "HKLM was written";
          // Marked as the link check's own, naming the proxy it registered.
          EXPECT_EQ(
              ReadRegistryString(HKEY_CURRENT_USER, scheme, launcher_proxy::kLinkCheckRepairValue)
                  .value,
              proxy);
        }},
       {ExitCode(kExitNothingWrong), true, [&] { EXPECT_TRUE(UserKeyExists(scheme)); }}},
      {"no registration and no proxy installed",
       [&] { InstallRecordedLauncher(recorded_); },
       {ExitCode(kExitProblemFound), false, [&] { EXPECT_FALSE(UserKeyExists(scheme)); }},
       {ExitCode(kExitProblemFound), false, [&] { EXPECT_FALSE(UserKeyExists(scheme)); }}},
  };
  for (const auto& row : kRows) {
    for (const bool take_over : {false, true}) {
      SCOPED_TRACE(std::string(row.name) + (take_over ? " --repair --take-over" : " --repair"));
      StartAfresh();
      row.lay_down();
      if (HasFatalFailure()) return;
      Outcome expected = take_over ? row.take_over : row.repair;
      // The repair mends only what Windows' own answer shows broken. Under Wine, whose shell sees
      // neither a per-user key nor a user choice, the hive reading stands in and every row is
      // mended as listed; where Windows answers that links open in the proxy (a choice it ignores
      // for its hash), nothing is changed.
      const CheckRun plain = RunLinkCheck(L"");
      if (!plain.document["windows_command_inferred"].boolean &&
          plain.exit_code == ExitCode(kExitNothingWrong)) {
        expected = {ExitCode(kExitNothingWrong), false, [] {}};
      }
      const std::string before = RegistrySnapshot();
      const CheckRun run = RunLinkCheck(take_over ? L" --repair --take-over" : L" --repair");
      EXPECT_EQ(run.exit_code, expected.exit_code) << run.output;
      EXPECT_NE(run.Verdict("repair.result"), "problem") << run.output;
      const JsonValue& repair = run.document["repair"];
      expected.expect_registry();
      EXPECT_EQ(RegistrySnapshot() != before, expected.changed);
      // The report after the repair is the same as a plain one run now.
      const CheckRun again = RunLinkCheck(L"");
      EXPECT_EQ(again.exit_code, expected.exit_code) << again.output;
      // Run twice, it changes nothing the second time, and says so.
      const std::string after = RegistrySnapshot();
      const CheckRun twice = RunLinkCheck(take_over ? L" --repair --take-over" : L" --repair");
      EXPECT_EQ(RegistrySnapshot(), after);
      EXPECT_TRUE(twice.document["repair"]["undo_file"].IsNull()) << twice.output;
      if (!expected.changed) {
        EXPECT_TRUE(repair["undo_file"].IsNull());
        continue;
      }
      ASSERT_FALSE(repair["undo_file"].IsNull()) << run.output;
      const std::wstring undo_file = repair["undo_file"].string;
      EXPECT_EQ(undo_file.find(LogFolder().substr(0, LogFolder().size() - 4)), 0u)
          << WideToUtf8(undo_file);
      const std::string undo_bytes = ReadFileBytes(undo_file);
      EXPECT_EQ(undo_bytes.substr(0, 2), "\xFF\xFE") << "UTF-16LE with its byte-order mark";
      EXPECT_EQ(ImportRegFile(undo_file), 0u);
      EXPECT_EQ(RegistrySnapshot(), before) << "the undo file does not restore the registry";
    }
  }
}

TEST_F(LinkCheckRepairTest, AFailedWriteIsUndoneAtOnce) {
  // A per-user key that takes no lasting subkey (a volatile one) where the registration writes
  // its Capabilities: the write fails half-way, and what was written before is put back.
  InstallUnregisteredProxy();
  {
    base::win::RegistryKey volatile_key;
    ASSERT_EQ(
        volatile_key.Create(HKEY_CURRENT_USER, kPackageKey, KEY_ALL_ACCESS, REG_OPTION_VOLATILE),
        ERROR_SUCCESS);
  }
  const std::string before = RegistrySnapshot();
  const CheckRun run = RunLinkCheck(L" --repair");
  EXPECT_EQ(run.exit_code, ExitCode(kExitProblemFound));
  EXPECT_EQ(run.Verdict("repair.result"), "problem") << run.output;
  EXPECT_TRUE(run.document["repair"]["restored"].boolean) << run.output;
  EXPECT_FALSE(run.document["repair"]["applied"].boolean);
  EXPECT_EQ(RegistrySnapshot(), before) << "the failed repair left something changed";
}

TEST_F(LinkCheckRepairTest, AStaleRegistrationOfItsOwnIsMendedNextTime) {
  // --repair registers the proxy of the recorded folder for this user; then the game goes, and
  // the proxy with it. The next run knows the registration as its own and stale, and its repair
  // points it at the proxy installed now, or removes it where the machine's registration works.
  const std::wstring scheme = launcher_proxy::kSchemeKey;
  const std::wstring other = ScratchFolder() + L"other install\\";
  for (const bool machine_works : {false, true}) {
    SCOPED_TRACE(machine_works ? "a working machine registration" : "another installed proxy");
    StartAfresh();
    InstallUnregisteredProxy();
    ASSERT_EQ(RunLinkCheck(L" --repair").exit_code, ExitCode(kExitNothingWrong));
    const std::wstring first = recorded_ + link_check::kProxyFileName;
    ASSERT_EQ(
        ReadRegistryString(HKEY_CURRENT_USER, scheme, launcher_proxy::kLinkCheckRepairValue).value,
        first);
    RemoveTree(recorded_);
    // What remains: another installation with its own proxy, or one registered per machine.
    InstallRecordedLauncher(other);
    if (machine_works) {
      RegisterSchemeFor(HKEY_LOCAL_MACHINE, ProxyExe());
      RegisterSettingsFor(HKEY_LOCAL_MACHINE, ProxyExe());
    } else {
      ASSERT_TRUE(
          ::CopyFileW(ProxyExe().c_str(), (other + link_check::kProxyFileName).c_str(), FALSE));
    }
    const CheckRun stale = RunLinkCheck();
    EXPECT_EQ(stale.exit_code, ExitCode(kExitProblemFound)) << stale.output;
    EXPECT_THAT(stale.Text("scheme.repair_mark"), HasSubstr(L"which is gone"));

    const CheckRun mended = RunLinkCheck(L" --repair");
    EXPECT_EQ(mended.exit_code, ExitCode(kExitNothingWrong)) << mended.output;
    if (machine_works) {
      EXPECT_FALSE(UserKeyExists(scheme));
    } else {
      const std::wstring now = other + link_check::kProxyFileName;
      EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, scheme, launcher_proxy::kLinkCheckRepairValue)
                    .value,
                now);
      EXPECT_EQ(
          ReadRegistryString(HKEY_CURRENT_USER, scheme + L"\\shell\\open\\command", nullptr).value,
          SchemeCommandFor(now));
    }
  }
}

TEST_F(LinkCheckRepairTest, AnUndoFileThatCannotBeSavedChangesNothing) {
  // A file where the folder of the undo file should be: the file cannot be saved, and the
  // registry stays exactly as it was.
  LayDownIntactInstallation();
  RegisterSchemeFor(HKEY_CURRENT_USER, ScratchFolder() + L"gone\\Proxy.exe");
  const std::wstring user_folder = LogFolder().substr(0, LogFolder().size() - 5);
  RemoveTree(user_folder + L"\\");
  WriteFileBytes(user_folder, "not a folder");
  const std::string before = RegistrySnapshot();
  const CheckRun run = RunLinkCheck(L" --repair");
  ::DeleteFileW(user_folder.c_str());
  EXPECT_EQ(RegistrySnapshot(), before) << run.output;
  EXPECT_EQ(run.exit_code, ExitCode(kExitProblemFound));
  EXPECT_EQ(run.Verdict("repair.result"), "problem");
  EXPECT_THAT(run.Text("repair.result"), HasSubstr(L"nothing was changed"));
  EXPECT_TRUE(run.document["repair"]["undo_file"].IsNull());
  EXPECT_TRUE(UserKeyExists(launcher_proxy::kSchemeKey));
}

TEST(LinkCheckRepairCommandLineTest, BadCommandLinesChangeNothing) {
  for (const wchar_t* arguments : {L" --repair --open tarnvale://a", L" --repair --bogus",
                                   L" --take-over", L" --repair --repair"}) {
    SCOPED_TRACE(WideToUtf8(arguments));
    const std::string before = RegistrySnapshot();
    const CapturedRun run =
        RunCapturingOutput(LinkCheckExe(), std::wstring(L"TarnvaleLinkCheck.exe") + arguments);
    EXPECT_EQ(run.exit_code, ExitCode(kExitBadCommandLine));
    EXPECT_EQ(RegistrySnapshot(), before);
  }
}

}  // namespace
}  // namespace test_support
