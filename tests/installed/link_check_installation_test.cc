// TarnvaleLinkCheck against real installations: a table of installations, each with the verdict
// lines it must produce, read back from the program's JSON; --open through the shell; and proof
// that a run changes nothing.
#include <windows.h>
#include <shlwapi.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/utf.h"
#include "base/win/registry_key.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "link_check/exit_codes.h"
#include "link_check/launcher_facts.h"
#include "link_check/launcher_verdicts.h"
#include "link_check/log_facts.h"
#include "scheme_registration/scheme_names.h"
#include "test_support/binary_folder.h"
#include "test_support/captured_run.h"
#include "test_support/installation_fixture.h"
#include "test_support/installation_record.h"
#include "test_support/installed_package.h"
#include "test_support/json_reader.h"
#include "test_support/link_check_run.h"
#include "test_support/machine_snapshot.h"
#include "test_support/package_names.h"
#include "test_support/stand_in_processes.h"
#include "test_support/test_names.h"
#include "test_support/test_scheme.h"

namespace test_support {
namespace {

using base::WideToUtf8;
using launcher_proxy::kLauncherFileName;
using link_check::kExitBadCommandLine;
using link_check::kExitNothingWrong;
using link_check::kExitProblemFound;
using ::testing::HasSubstr;
using ::testing::Not;

class LinkCheckTest : public InstallationFixture {
 protected:
  void SetUpMachine() override { recorded_ = ScratchFolder() + L"recorded install\\"; }

  void TearDown() override {
    stand_ins_.StopAll();
    InstallationFixture::TearDown();
  }

  // Back to an empty machine between the rows of a table: what the fixture does before a test.
  void ClearMachine() {
    stand_ins_.StopAll();
    StartAfresh();
  }

  // The installation that works: the scheme registered per machine for the proxy just built, and
  // the launcher in the folder the record names.
  void LayDownIntactInstallation() {
    RegisterSchemeFor(HKEY_LOCAL_MACHINE, ProxyExe());
    RegisterSettingsFor(HKEY_LOCAL_MACHINE, ProxyExe());
    InstallRecordedLauncher(recorded_);
  }

  std::wstring recorded_;
  StandInProcesses stand_ins_;
};

// Windows' own answer for the scheme, asked here apart from the program: AssocQueryStringW's
// command (empty when it gives none), and whether HKEY_CLASSES_ROOT\tarnvale has "URL Protocol".
struct ShellsAnswer {
  std::wstring command;
  bool registered = false;  // HKEY_CLASSES_ROOT\tarnvale exists.
  bool url_protocol = false;
};

ShellsAnswer AskTheShell() {
  ShellsAnswer answer;
  wchar_t command[4096] = {};
  DWORD units = 4096;
  if (::AssocQueryStringW(ASSOCF_IS_PROTOCOL | ASSOCF_NOTRUNCATE, ASSOCSTR_COMMAND,
                          launcher_proxy::kSchemeName, L"open", command, &units) == S_OK) {
    answer.command = command;
  }
  base::win::RegistryKey key;
  answer.registered =
      key.Open(HKEY_CLASSES_ROOT, launcher_proxy::kSchemeName, KEY_QUERY_VALUE) == ERROR_SUCCESS;
  answer.url_protocol = answer.registered && key.HasValue(launcher_proxy::kUrlProtocolValue);
  return answer;
}

TEST_F(LinkCheckTest, EachInstallationGivesItsVerdicts) {
  using Expected = std::map<std::string, std::string>;
  const std::wstring no_backslash = recorded_.substr(0, recorded_.size() - 1);
  const std::wstring running = ScratchFolder() + L"running install\\";
  const struct {
    const char* name;
    std::function<void()> lay_down;
    Expected verdicts;
    DWORD exit_code;
  } kInstallations[] = {
      {"no registration",
       [&] { InstallRecordedLauncher(recorded_); },
       {{"scheme.registration", "problem"},
        {"launcher.installation_record", "ok"},
        {"launcher.result", "ok"}},
       ExitCode(kExitProblemFound)},
      {"registration intact",
       [&] { LayDownIntactInstallation(); },
       {{"scheme.registration", "ok"},
        {"scheme.url_protocol", "ok"},
        {"scheme.command", "ok"},
        {"scheme.program", "ok"},
        {"scheme.link_argument", "ok"},
        {"scheme.user_choice", "ok"},
        {"launcher.running_application", "note"},
        {"launcher.installation_record", "ok"},
        {"launcher.program_files", "note"},
        {"launcher.result", "ok"},
        {"log.folder", "ok"},
        {"log.last_lines", "note"},
        // Registered in the 64-bit view alone. Windows shares HKLM\Software\Classes between the
        // views, so 32-bit programs see it too; Wine keeps them apart, and the 32-bit view is
        // empty.
        {"scheme.32_bit_view", RunningUnderWine() ? "note" : "ok"}},
       ExitCode(kExitNothingWrong)},
      {"per-user key hiding the per-machine one",
       [&] {
         LayDownIntactInstallation();
         RegisterSchemeFor(HKEY_CURRENT_USER, ScratchFolder() + L"gone\\Proxy.exe");
       },
       {{"scheme.registration", "ok"},
        {"scheme.per_user", "problem"},
        {"scheme.program", "problem"}},
       ExitCode(kExitProblemFound)},
      {"command naming a missing exe",
       [&] {
         InstallRecordedLauncher(recorded_);
         RegisterSchemeFor(HKEY_LOCAL_MACHINE, ScratchFolder() + L"gone\\Proxy.exe");
       },
       {{"scheme.command", "ok"}, {"scheme.program", "problem"}, {"launcher.result", "ok"}},
       ExitCode(kExitProblemFound)},
      {"command naming another program",
       [&] {
         InstallRecordedLauncher(recorded_);
         RegisterSchemeFor(HKEY_LOCAL_MACHINE, RecordingLauncher64Exe());
       },
       {{"scheme.program", "problem"}, {"launcher.result", "ok"}},
       ExitCode(kExitProblemFound)},
      {"command with the link unquoted",
       [&] {
         InstallRecordedLauncher(recorded_);
         RegisterScheme(HKEY_LOCAL_MACHINE, REG_SZ,
                        Utf16Bytes(L"\"" + ProxyExe() + L"\" %1" + L'\0'));
       },
       {{"scheme.program", "ok"}, {"scheme.link_argument", "problem"}},
       ExitCode(kExitProblemFound)},
      {"no URL Protocol value",
       [&] {
         InstallRecordedLauncher(recorded_);
         RegisterScheme(HKEY_LOCAL_MACHINE, REG_SZ,
                        Utf16Bytes(SchemeCommandFor(ProxyExe()) + L'\0'), false);
       },
       {{"scheme.url_protocol", "problem"}, {"scheme.program", "ok"}},
       ExitCode(kExitProblemFound)},
      {"the user's choice pointing elsewhere",
       [&] {
         LayDownIntactInstallation();
         SetUserChoice(L"OtherBrowserURL");
       },
       {{"scheme.registration", "ok"}, {"scheme.user_choice", "problem"}},
       ExitCode(kExitProblemFound)},
      {"record without trailing backslash",
       [&] {
         RegisterSchemeFor(HKEY_LOCAL_MACHINE, ProxyExe());
         InstallLauncherIn(recorded_);
         RecordInstallationFolder(no_backslash);
       },
       {{"launcher.installation_record", "problem"}, {"launcher.result", "problem"}},
       ExitCode(kExitProblemFound)},
      {"record without terminator",
       [&] {
         RegisterSchemeFor(HKEY_LOCAL_MACHINE, ProxyExe());
         InstallLauncherIn(recorded_);
         WriteInstallationRecord(REG_SZ, Utf16Bytes(recorded_));
       },
       {{"launcher.installation_record", "problem"}, {"launcher.result", "problem"}},
       ExitCode(kExitProblemFound)},
      {"record of the wrong type",
       [&] {
         RegisterSchemeFor(HKEY_LOCAL_MACHINE, ProxyExe());
         InstallLauncherIn(recorded_);
         WriteInstallationRecord(REG_MULTI_SZ, Utf16Bytes(recorded_ + L'\0' + L'\0'));
       },
       {{"launcher.installation_record", "problem"}, {"launcher.result", "problem"}},
       ExitCode(kExitProblemFound)},
      {"record longer than 260 units",
       [&] {
         RegisterSchemeFor(HKEY_LOCAL_MACHINE, ProxyExe());
         WriteInstallationRecord(REG_SZ,
                                 Utf16Bytes(L"C:\\" + std::wstring(300, L'x') + L"\\" + L'\0'));
       },
       {{"launcher.installation_record", "problem"}, {"launcher.result", "problem"}},
       ExitCode(kExitProblemFound)},
      {"record naming a folder without the launcher",
       [&] {
         RegisterSchemeFor(HKEY_LOCAL_MACHINE, ProxyExe());
         MakeFolders(recorded_);
         RecordInstallationFolder(recorded_);
       },
       {{"launcher.installation_record", "problem"}, {"launcher.result", "problem"}},
       ExitCode(kExitProblemFound)},
      {"a broken record with a launcher in Program Files",
       [&] {
         RegisterSchemeFor(HKEY_LOCAL_MACHINE, ProxyExe());
         RegisterSettingsFor(HKEY_LOCAL_MACHINE, ProxyExe());
         MakeFolders(recorded_);
         RecordInstallationFolder(recorded_);
         InstallLauncherIn(ProgramFilesInstallFolder());
       },
       {{"launcher.installation_record", "note"},
        {"launcher.program_files", "ok"},
        {"launcher.result", "ok"}},
       ExitCode(kExitNothingWrong)},
      {"Tarnvale.exe running beside a launcher",
       [&] {
         LayDownIntactInstallation();
         InstallLauncherIn(running);
         const std::wstring exe = running + launcher_proxy::kMainProcessName;
         ASSERT_TRUE(::CopyFileW(IdleProgramExe().c_str(), exe.c_str(), FALSE));
         ASSERT_NE(stand_ins_.Start(exe), 0u);
       },
       {{"launcher.running_application", "ok"},
        {"launcher.installation_record", "note"},
        {"launcher.result", "ok"}},
       ExitCode(kExitNothingWrong)},
      {"no launcher anywhere",
       [&] { RegisterSchemeFor(HKEY_LOCAL_MACHINE, ProxyExe()); },
       {{"scheme.program", "ok"},
        {"launcher.installation_record", "problem"},
        {"launcher.program_files", "note"},
        {"launcher.result", "problem"}},
       ExitCode(kExitProblemFound)},
      {"log folder missing",
       [&] {
         LayDownIntactInstallation();
         RemoveTree(LogFolder());
       },
       {{"log.folder", "note"}, {"launcher.result", "ok"}},
       ExitCode(kExitNothingWrong)},
  };
  for (const auto& installation : kInstallations) {
    SCOPED_TRACE(installation.name);
    ClearMachine();
    installation.lay_down();
    if (HasFatalFailure()) return;
    const CheckRun run = RunLinkCheck();
    EXPECT_EQ(run.exit_code, installation.exit_code);
    for (const auto& [check, verdict] : installation.verdicts) {
      EXPECT_EQ(run.Verdict(check), verdict) << check << ": " << WideToUtf8(run.Text(check));
    }
  }
}

// The lookup's observer with one step more: the running Tarnvale.exe ends as soon as the
// snapshot has found it, as a player's game may end while the report is made.
class EndsTheMainApplicationWhenFound : public link_check::LauncherFactsObserver {
 public:
  void OnProcessSearched(DWORD process_id) {
    LauncherFactsObserver::OnProcessSearched(process_id);
    const base::win::ScopedHandle process(
        ::OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, process_id));
    ended = process.IsValid() && ::TerminateProcess(process.Get(), 0) &&
            ::WaitForSingleObject(process.Get(), 10000) == WAIT_OBJECT_0;
  }
  bool ended = false;
};

TEST_F(LinkCheckTest, FactsAndVerdictComeFromOneRunOfTheLookup) {
  // Tarnvale.exe runs beside a launcher, and the record names another. While it runs the facts
  // and the verdict both name it; when it ends between the snapshot and the open, both say the
  // proxy went on to the record, from the same run.
  LayDownIntactInstallation();
  const std::wstring running = ScratchFolder() + L"running install\\";
  InstallLauncherIn(running);
  const std::wstring exe = running + launcher_proxy::kMainProcessName;
  ASSERT_TRUE(::CopyFileW(IdleProgramExe().c_str(), exe.c_str(), FALSE));
  ASSERT_NE(stand_ins_.Start(exe), 0u);

  const link_check::LauncherFacts steady = link_check::ReadLauncherFacts();
  EXPECT_EQ(steady.place, launcher_proxy::LauncherPlace::kRunningApplication);
  EXPECT_TRUE(steady.running.candidate_accepted);
  EXPECT_EQ(steady.launcher_path, running + kLauncherFileName);

  EndsTheMainApplicationWhenFound ending;
  const link_check::LauncherFacts facts = link_check::ReadLauncherFacts(ending);
  ASSERT_TRUE(ending.ended);
  EXPECT_NE(facts.running.process_id, 0u);
  EXPECT_FALSE(facts.running.candidate_accepted);
  EXPECT_EQ(facts.place, launcher_proxy::LauncherPlace::kInstallationRecord);
  EXPECT_EQ(facts.launcher_path, recorded_ + kLauncherFileName);
  const link_check::Findings findings = link_check::LauncherVerdicts(facts);
  ASSERT_EQ(findings.size(), 4u);
  EXPECT_EQ(findings[0].check, "launcher.running_application");
  EXPECT_EQ(findings[0].verdict, link_check::Verdict::kNote);
  EXPECT_THAT(findings[0].text, HasSubstr(L"goes on to the next place"));
  EXPECT_EQ(findings[1].verdict, link_check::Verdict::kOk);
  EXPECT_THAT(findings[3].text, HasSubstr(recorded_ + kLauncherFileName));
}

TEST_F(LinkCheckTest, PartialSchemeKeysMergeAsWindowsDocuments) {
  // Windows' merged view takes a per-user key of the scheme's name whole, and nothing of the
  // machine's of that name: a partial per-user key hides a good machine key (a problem, fixed by
  // deleting it), and a good per-user key makes a partial machine key harmless (a note).
  const std::wstring user_key = launcher_proxy::kSchemeKey;
  const std::wstring machine_key = launcher_proxy::kSchemeKey;
  const std::wstring command = SchemeCommandFor(ProxyExe());
  const std::wstring icon = L"\"" + ProxyExe() + L"\",0";
  using Expected = std::map<std::string, std::string>;
  const struct {
    const char* name;
    HKEY partial_root;  // The other hive gets the whole registration.
    std::wstring path;
    const wchar_t* value_name;
    std::wstring value;
    std::wstring effective_command;  // Empty: none.
    Expected verdicts;
    std::wstring per_user_advice;  // Part of scheme.per_user's action.
  } kRows[] = {
      {"DefaultIcon alone per user",
       HKEY_CURRENT_USER,
       user_key + L"\\DefaultIcon",
       nullptr,
       icon,
       L"",
       {{"scheme.per_user", "problem"},
        {"scheme.url_protocol", "problem"},
        {"scheme.command", "problem"}},
       L"Delete HKCU\\Software\\Classes\\tarnvale"},
      {"URL Protocol alone per user",
       HKEY_CURRENT_USER,
       user_key,
       L"URL Protocol",
       L"",
       L"",
       {{"scheme.per_user", "problem"},
        {"scheme.url_protocol", "ok"},
        {"scheme.command", "problem"}},
       L"Delete HKCU\\Software\\Classes\\tarnvale"},
      {"command alone per user",
       HKEY_CURRENT_USER,
       user_key + L"\\shell\\open\\command",
       nullptr,
       command,
       command,
       {{"scheme.per_user", "problem"},
        {"scheme.url_protocol", "problem"},
        {"scheme.program", "ok"}},
       L"Delete HKCU\\Software\\Classes\\tarnvale"},
      {"DefaultIcon alone per machine",
       HKEY_LOCAL_MACHINE,
       machine_key + L"\\DefaultIcon",
       nullptr,
       icon,
       command,
       {{"scheme.per_user", "note"}, {"scheme.url_protocol", "ok"}, {"scheme.program", "ok"}},
       L"Keep the per-user key"},
      {"URL Protocol alone per machine",
       HKEY_LOCAL_MACHINE,
       machine_key,
       L"URL Protocol",
       L"",
       command,
       {{"scheme.per_user", "note"}, {"scheme.url_protocol", "ok"}},
       L"Keep the per-user key"},
      {"command alone per machine",
       HKEY_LOCAL_MACHINE,
       machine_key + L"\\shell\\open\\command",
       nullptr,
       command,
       command,
       {{"scheme.per_user", "note"}, {"scheme.command", "ok"}},
       L"Keep the per-user key"},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.name);
    ClearMachine();
    InstallRecordedLauncher(recorded_);
    RegisterSettingsFor(HKEY_LOCAL_MACHINE, ProxyExe());
    RegisterSchemeFor(
        row.partial_root == HKEY_CURRENT_USER ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, ProxyExe());
    WriteStringValue(row.partial_root, row.path, row.value_name, row.value);
    if (HasFatalFailure()) return;
    const CheckRun run = RunLinkCheck();
    const JsonValue& command_fact = run.document["scheme"]["command"];
    if (row.effective_command.empty()) {
      EXPECT_TRUE(command_fact.IsNull()) << WideToUtf8(command_fact.string);
    } else {
      EXPECT_EQ(command_fact.string, row.effective_command);
    }
    EXPECT_EQ(run.document["scheme"]["source"].string, L"HKCU\\Software\\Classes\\tarnvale");
    // These verdicts are the hive reading's, which stands in where Windows' answer cannot be had
    // (under Wine, whose shell does not see the per-user key). Where Windows answers, the verdict
    // follows its answer: PerUserKeysFollowTheShellsOwnAnswer holds it against that.
    if (!run.document["windows_command_inferred"].boolean) continue;
    for (const auto& [check, verdict] : row.verdicts) {
      EXPECT_EQ(run.Verdict(check), verdict) << check << ": " << WideToUtf8(run.Text(check));
    }
    EXPECT_THAT(run.Action("scheme.per_user"), HasSubstr(row.per_user_advice));
    // Under Wine the shell reads the machine's key alone; the report says so.
    if (RunningUnderWine()) {
      EXPECT_THAT(run.Text("scheme.per_user"), HasSubstr(L"Wine"));
    }
  }
}

TEST_F(LinkCheckTest, BothUserChoiceKeysAreReadInWindowsOrder) {
  const std::wstring missing = L"Gone.ProgId.tarnvale";
  const struct {
    const char* name;
    std::function<void()> choose;
    const wchar_t* deciding_key;  // Null: none.
    const wchar_t* state;
    const char* verdict;
  } kRows[] = {
      {"absent", [] {}, nullptr, L"absent", "ok"},
      {"the proxy's ProgId", [] { SetUserChoice(launcher_proxy::kProgId); }, L"UserChoice",
       L"proxy", "ok"},
      {"another existing handler",
       [] {
         WriteStringValue(HKEY_CURRENT_USER,
                          std::wstring(kOtherHandlerProgIdKey) + L"\\shell\\open\\command", nullptr,
                          SchemeCommandFor(RecordingLauncher64Exe()));
         SetUserChoice(kOtherHandlerProgId);
       },
       L"UserChoice", L"other_program", "problem"},
      {"a ProgId that does not exist", [&] { SetUserChoice(missing); }, L"UserChoice", L"stale",
       "problem"},
      {"UserChoiceLatest stale over UserChoice naming the proxy",
       [&] {
         SetUserChoice(launcher_proxy::kProgId);
         SetUserChoiceLatest(missing);
       },
       L"UserChoiceLatest", L"stale", "problem"},
      {"UserChoiceLatest naming the proxy over a stale UserChoice",
       [&] {
         SetUserChoice(missing);
         SetUserChoiceLatest(launcher_proxy::kProgId);
       },
       L"UserChoiceLatest", L"proxy", "ok"},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.name);
    ClearMachine();
    LayDownIntactInstallation();
    row.choose();
    if (HasFatalFailure()) return;
    const CheckRun run = RunLinkCheck();
    const JsonValue& scheme = run.document["scheme"];
    // Windows' own answer has the choice in it, hash checked: where it still opens links in the
    // proxy (a choice Windows ignores), the choice is no problem. Under Wine, whose shell reads no
    // user choice, the hive reading stands in.
    const char* verdict = row.verdict;
    if (!run.document["windows_command_inferred"].boolean &&
        AskTheShell().command == SchemeCommandFor(ProxyExe()) &&
        std::string(verdict) == "problem") {
      verdict = "note";
    }
    EXPECT_EQ(run.Verdict("scheme.user_choice"), verdict)
        << WideToUtf8(run.Text("scheme.user_choice"));
    EXPECT_EQ(scheme["user_choice_state"].string, row.state);
    if (row.deciding_key) {
      EXPECT_EQ(scheme["user_choice_key"].string, row.deciding_key);
      EXPECT_EQ(run.Text("scheme.user_choice").find(row.deciding_key), 0u);
    } else {
      EXPECT_TRUE(scheme["user_choice_key"].IsNull());
    }
    if (std::wstring(row.state) == L"proxy") {
      EXPECT_EQ(scheme["user_choice_command"].string, SchemeCommandFor(ProxyExe()));
    }
  }
}

TEST_F(LinkCheckTest, SettingsRegistrationIsChecked) {
  // The Settings registration is laid down here as the installers write it; each row takes one
  // part away, and the problem gives the administrator's command.
  using launcher_proxy::kCapabilitiesKey;
  const struct {
    const char* name;
    std::function<void()> break_it;
    const char* verdict;
  } kRows[] = {
      {"complete", [] {}, "ok"},
      {"no RegisteredApplications value",
       [] {
         GuardedState::RegistryValue(HKEY_LOCAL_MACHINE, L"HKLM",
                                     launcher_proxy::kRegisteredApplicationsKey,
                                     launcher_proxy::kRegisteredApplicationValue, KEY_WOW64_64KEY)
             .Remove();
       },
       "problem"},
      {"URLAssociations naming another ProgId",
       [] {
         WriteStringValue(
             HKEY_LOCAL_MACHINE,
             std::wstring(kCapabilitiesKey) + L"\\" + launcher_proxy::kUrlAssociationsSubkey,
             launcher_proxy::kSchemeName, L"Another.ProgId");
       },
       "problem"},
      {"no ProgId",
       [] {
         GuardedState::RegistryKey(HKEY_LOCAL_MACHINE, L"HKLM", launcher_proxy::kProgIdKey,
                                   KEY_WOW64_64KEY)
             .Remove();
       },
       "problem"},
      {"per user only",
       [] {
         GuardedState::RegistryKey(HKEY_LOCAL_MACHINE, L"HKLM", launcher_proxy::kProgIdKey,
                                   KEY_WOW64_64KEY)
             .Remove();
         RegisterSettingsFor(HKEY_CURRENT_USER, ProxyExe());
       },
       "ok"},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.name);
    ClearMachine();
    LayDownIntactInstallation();
    row.break_it();
    if (HasFatalFailure()) return;
    const CheckRun run = RunLinkCheck();
    EXPECT_EQ(run.Verdict("scheme.settings"), row.verdict)
        << WideToUtf8(run.Text("scheme.settings"));
    if (std::string(row.verdict) == "problem") {
      EXPECT_THAT(run.Action("scheme.settings"),
                  HasSubstr(L"REINSTALL=ALL REINSTALLMODE=omus TARNVALE_SCHEME_TAKEOVER=1"));
    }
  }
}

TEST_F(LinkCheckTest, JsonCarriesTheFactsBehindTheVerdicts) {
  LayDownIntactInstallation();
  const CheckRun run = RunLinkCheck();
  const JsonValue& doc = run.document;
  EXPECT_EQ(doc["program"].string, L"TarnvaleLinkCheck");
  EXPECT_EQ(doc["problems"].number, 0);
  EXPECT_EQ(doc["scheme"]["source"].string, L"HKLM\\Software\\Classes\\tarnvale");
  EXPECT_EQ(doc["scheme"]["command"].string, SchemeCommandFor(ProxyExe()));
  EXPECT_EQ(doc["scheme"]["program"].string, ProxyExe());
  EXPECT_TRUE(doc["scheme"]["program_is_proxy"].boolean);
  EXPECT_EQ(doc["scheme"]["link_argument"].string, L"quoted");
  EXPECT_TRUE(doc["scheme"]["user_choice"].IsNull());
  const JsonValue& launcher = doc["launcher"];
  EXPECT_EQ(launcher["place"].string, L"installation_record");
  EXPECT_EQ(launcher["launcher_path"].string, recorded_ + kLauncherFileName);
  EXPECT_EQ(launcher["working_directory"].string + L"\\", recorded_);
  EXPECT_EQ(launcher["running_application"]["process_id"].number, 0);
  const JsonValue& record = launcher["installation_record"];
  EXPECT_EQ(record["type"].string, L"REG_SZ");
  EXPECT_EQ(record["byte_count"].number, (recorded_.size() + 1) * 2);
  EXPECT_TRUE(record["terminated"].boolean);
  EXPECT_TRUE(record["trailing_backslash"].boolean);
  EXPECT_EQ(record["folder"].string, recorded_);
  EXPECT_TRUE(record["candidate_accepted"].boolean);
  EXPECT_FALSE(record["in_64_bit_view"].boolean);
  EXPECT_EQ(launcher["program_files"]["candidate"].string,
            ProgramFilesInstallFolder() + kLauncherFileName);
  EXPECT_EQ(doc["log"]["folder"].string, LogFolder());
  EXPECT_TRUE(doc["log"]["folder_exists"].boolean);
  EXPECT_TRUE(doc["open"].IsNull()) << "nothing was opened";
  // Windows' own answer, and the step that closes the report.
  EXPECT_EQ(doc["windows_command"].string, SchemeCommandFor(ProxyExe()));
  EXPECT_FALSE(doc["windows_command_inferred"].boolean);
  EXPECT_EQ(doc["next_step"].string.find(L"Nothing to do"), 0u)
      << WideToUtf8(doc["next_step"].string);
}

TEST_F(LinkCheckTest, ShowsTheLogsLastLines) {
  LayDownIntactInstallation();
  std::string log;
  for (int i = 1; i <= 7; ++i)
    log += "Can't find tarnvale location \"line " + std::to_string(i) + "\"\r\n";
  WriteFileBytes(LogFile(), log);
  const CheckRun run = RunLinkCheck();
  const std::vector<JsonValue>& lines = run.document["log"]["last_lines"].array;
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines.front().string, L"Can't find tarnvale location \"line 3\"");
  EXPECT_EQ(lines.back().string, L"Can't find tarnvale location \"line 7\"");
}

TEST_F(LinkCheckTest, AVeryLongLastLogLineKeepsTheEarlierLines) {
  LayDownIntactInstallation();
  const std::string long_argument(100000, 'a');
  WriteFileBytes(LogFile(),
                 "Can't find tarnvale location \"one\"\r\nCan't find tarnvale location "
                 "\"two\"\r\nCan't find tarnvale location \"" +
                     long_argument + "\"\r\n");
  const CheckRun run = RunLinkCheck();
  const std::vector<JsonValue>& lines = run.document["log"]["last_lines"].array;
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].string, L"Can't find tarnvale location \"one\"");
  EXPECT_THAT(lines[2].string, HasSubstr(link_check::kCutMark));
  EXPECT_LT(lines[2].string.size(), 2000u);
}

TEST_F(LinkCheckTest, OutputFileIsUtf8WhateverTheConsole) {
  // A non-ASCII installation folder, which a redirection through a console code page would
  // garble; the file holds it as UTF-8.
  const std::wstring folder = ScratchFolder() + L"Sp\u00e4ter \u20ac\u4e16\\";
  RegisterSchemeFor(HKEY_LOCAL_MACHINE, ProxyExe());
  RegisterSettingsFor(HKEY_LOCAL_MACHINE, ProxyExe());
  InstallRecordedLauncher(folder);
  const std::wstring text_file = ScratchFolder() + L"linkcheck.txt";
  const std::wstring json_file = ScratchFolder() + L"linkcheck.json";
  const CapturedRun text =
      RunCapturingOutput(LinkCheckExe(), L"TarnvaleLinkCheck.exe --output \"" + text_file + L"\"");
  EXPECT_EQ(text.exit_code, ExitCode(kExitNothingWrong)) << text.out << text.err;
  EXPECT_THAT(text.out, HasSubstr("linkcheck.txt"));
  const std::string text_bytes = ReadFileBytes(text_file);
  EXPECT_EQ(text_bytes.substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_THAT(text_bytes, HasSubstr(WideToUtf8(folder)));

  const CapturedRun json = RunCapturingOutput(
      LinkCheckExe(), L"TarnvaleLinkCheck.exe --json --output \"" + json_file + L"\"");
  EXPECT_EQ(json.exit_code, ExitCode(kExitNothingWrong));
  const std::string json_bytes = ReadFileBytes(json_file);
  JsonValue document;
  std::string error;
  ASSERT_TRUE(ParseJson(json_bytes, document, error)) << error;
  EXPECT_EQ(document["launcher"]["installation_record"]["folder"].string, folder);

  const CapturedRun unwritable =
      RunCapturingOutput(LinkCheckExe(), L"TarnvaleLinkCheck.exe --output \"" + ScratchFolder() +
                                             L"no\\such\\x.txt\"");
  EXPECT_EQ(unwritable.exit_code, ExitCode(kExitBadCommandLine));
  EXPECT_THAT(unwritable.err, HasSubstr("cannot write"));
}

TEST_F(LinkCheckTest, RegistryAndLogTextIsPrintedEscaped) {
  // A command with an escape sequence and a line feed in it, and a log line with both.
  InstallRecordedLauncher(recorded_);
  const std::wstring command = L"\"C:\\evil\x1b[2J\nname.exe\" \"%1\"";
  RegisterScheme(HKEY_LOCAL_MACHINE, REG_SZ, Utf16Bytes(command + L'\0'));
  WriteFileBytes(LogFile(), "fail to start tarnvale 0x2 : \x1b]0;title\x07\r\n");

  const CapturedRun text = RunCapturingOutput(LinkCheckExe(), L"TarnvaleLinkCheck.exe");
  EXPECT_EQ(text.exit_code, ExitCode(kExitProblemFound));
  EXPECT_THAT(text.out, Not(HasSubstr("\x1b")));
  EXPECT_THAT(text.out, Not(HasSubstr("\x07")));
  EXPECT_THAT(text.out, HasSubstr("C:\\evil\\x1b[2J\\nname.exe"));
  EXPECT_THAT(text.out, HasSubstr("\\x1b]0;title\\x07"));

  const CheckRun json = RunLinkCheck();
  EXPECT_EQ(json.document["scheme"]["command"].string, command);
  EXPECT_THAT(json.output, HasSubstr("\\u001b[2J\\nname.exe"));
  ASSERT_EQ(json.document["log"]["last_lines"].array.size(), 1u);
  EXPECT_EQ(json.document["log"]["last_lines"].array[0].string,
            L"fail to start tarnvale 0x2 : \x1b]0;title\x07");
}

TEST_F(LinkCheckTest, ChangesNothing) {
  // Every verdict path that reads something: scheme per machine and per user, a user's choice,
  // a running Tarnvale.exe, the record, the log; text and JSON, and --help.
  LayDownIntactInstallation();
  RegisterSchemeFor(HKEY_CURRENT_USER, ProxyExe());
  SetUserChoice(L"OtherBrowserURL");
  const std::wstring running = ScratchFolder() + L"running install\\";
  InstallLauncherIn(running);
  const std::wstring exe = running + launcher_proxy::kMainProcessName;
  ASSERT_TRUE(::CopyFileW(IdleProgramExe().c_str(), exe.c_str(), FALSE));
  ASSERT_NE(stand_ins_.Start(exe), 0u);
  WriteFileBytes(LogFile(), "Can't find tarnvale location x\r\n");

  const std::string before = TakeSnapshot(StateTheInstallationTestsChange());
  for (const wchar_t* arguments : {L"", L" --json", L" --help"}) {
    SCOPED_TRACE(WideToUtf8(arguments));
    const CapturedRun run =
        RunCapturingOutput(LinkCheckExe(), std::wstring(L"TarnvaleLinkCheck.exe") + arguments);
    EXPECT_NE(run.exit_code, ExitCode(kExitBadCommandLine));
    EXPECT_FALSE(run.out.empty());
  }
  EXPECT_EQ(TakeSnapshot(StateTheInstallationTestsChange()), before);
  EXPECT_FALSE(WaitForLauncherReport(500).has_value()) << "a launcher was started";
}

TEST_F(LinkCheckTest, OpenReportsTheProxysExitCode) {
  const std::wstring link = L" --open \"tarnvale://join?lobby=42&name=A%20B\"";
  LayDownIntactInstallation();
  const CheckRun intact = RunLinkCheck(link);
  EXPECT_EQ(intact.exit_code, ExitCode(kExitNothingWrong));
  EXPECT_EQ(intact.Verdict("open.result"), "ok") << WideToUtf8(intact.Text("open.result"));
  EXPECT_EQ(intact.document["open"]["exit_code"].number, 0);
  EXPECT_TRUE(intact.document["open"]["handler_is_proxy"].boolean);
  EXPECT_TRUE(WaitForLauncherReport().has_value()) << "the proxy started no launcher";

  DeleteInstallationRecord();
  const CheckRun without_launcher = RunLinkCheck(link);
  EXPECT_EQ(without_launcher.exit_code, ExitCode(kExitProblemFound));
  EXPECT_EQ(without_launcher.Verdict("open.result"), "problem");
  EXPECT_EQ(without_launcher.document["open"]["exit_code"].number, -1);
}

TEST_F(LinkCheckTest, OpenRefusesALinkLongerThanTheShellTakes) {
  LayDownIntactInstallation();
  std::wstring link = L"tarnvale://join?pad=";
  link.resize(2084, L'a');
  const CheckRun run = RunLinkCheck(L" --open " + link);
  EXPECT_EQ(run.exit_code, ExitCode(kExitProblemFound));
  EXPECT_EQ(run.Verdict("open.result"), "problem");
  EXPECT_TRUE(run.document["open"]["too_long"].boolean);
  EXPECT_FALSE(run.document["open"]["opened"].boolean);
  EXPECT_FALSE(WaitForLauncherReport(2000).has_value()) << "the link was passed on";
}

TEST_F(LinkCheckTest, PerUserRegistrationIsReportedAsWindowsMergesIt) {
  // Only the per-user key names the proxy. Windows merges HKCU\Software\Classes over HKLM's, so
  // a link reaches the proxy; Wine 8's shell reads HKLM\Software\Classes alone and fails as for
  // an unknown scheme. The check reports Windows' view on both, and says when it runs under Wine.
  InstallRecordedLauncher(recorded_);
  RegisterSchemeFor(HKEY_CURRENT_USER, ProxyExe());
  const CheckRun run = RunLinkCheck(L" --open tarnvale://join?lobby=1");
  EXPECT_EQ(run.Verdict("scheme.registration"), "ok");
  EXPECT_THAT(run.Text("scheme.registration"), HasSubstr(L"HKCU\\Software\\Classes\\tarnvale"));
  EXPECT_EQ(run.Verdict("scheme.program"), "ok");
  if (RunningUnderWine()) {
    EXPECT_EQ(run.Verdict("scheme.per_user"), "note");
    EXPECT_THAT(run.Text("scheme.per_user"), HasSubstr(L"Wine"));
    EXPECT_FALSE(run.document["open"]["opened"].boolean);
    EXPECT_EQ(run.Verdict("open.result"), "problem");
    // Wine's shell looks a link it has no handler for up as a file name: error 2 here.
    EXPECT_THAT(run.Text("open.result"), HasSubstr(L"under Wine, no handler"));
  } else {
    EXPECT_EQ(run.Verdict("scheme.per_user"), "(no line)");
    EXPECT_EQ(run.document["open"]["exit_code"].number, 0);
    EXPECT_EQ(run.Verdict("open.result"), "ok");
  }
}

// One registration laid down, the report run, and its verdict held against Windows' own answer:
// the command the report says Windows runs is AssocQueryStringW's, and the report counts a
// problem on the command, the program and the "URL Protocol" value only where that answer fails.
void ExpectTheReportFollowsTheShell(const CheckRun& run) {
  const ShellsAnswer shell = AskTheShell();
  EXPECT_FALSE(run.document["windows_command_inferred"].boolean) << run.output;
  if (!shell.registered && shell.command.empty()) {
    EXPECT_EQ(run.Verdict("scheme.registration"), "problem");
    return;
  }
  if (shell.command.empty()) {
    EXPECT_TRUE(run.document["windows_command"].IsNull()) << run.output;
    EXPECT_EQ(run.Verdict("scheme.command"), "problem");
  } else {
    EXPECT_EQ(run.document["windows_command"].string, shell.command);
    EXPECT_EQ(run.Verdict("scheme.command"), "ok") << WideToUtf8(run.Text("scheme.command"));
  }
  EXPECT_EQ(run.Verdict("scheme.url_protocol"), shell.url_protocol ? "ok" : "problem");
  if (shell.url_protocol && shell.command == SchemeCommandFor(ProxyExe())) {
    EXPECT_EQ(run.Verdict("scheme.program"), "ok");
    EXPECT_NE(run.Verdict("scheme.per_user"), "problem") << WideToUtf8(run.Text("scheme.per_user"));
  }
}

TEST_F(LinkCheckTest, ReportFollowsTheShellsOwnAnswer) {
  // Registered per machine only, so Wine's shell answers as Windows' does. Wine's reads a
  // REG_BINARY command as text, where the registry's reading finds no usable command: the report
  // follows the shell and shows both. (Without a terminator Wine's reads past the value's end.)
  const struct {
    const char* name;
    std::function<void()> lay_down;
  } kRows[] = {
      {"intact", [&] { LayDownIntactInstallation(); }},
      {"command of the wrong type",
       [&] {
         InstallRecordedLauncher(recorded_);
         RegisterScheme(HKEY_LOCAL_MACHINE, REG_BINARY,
                        Utf16Bytes(SchemeCommandFor(ProxyExe()) + L'\0'));
       }},
      {"no URL Protocol value",
       [&] {
         InstallRecordedLauncher(recorded_);
         RegisterScheme(HKEY_LOCAL_MACHINE, REG_SZ,
                        Utf16Bytes(SchemeCommandFor(ProxyExe()) + L'\0'), false);
       }},
      {"not registered", [&] { InstallRecordedLauncher(recorded_); }},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.name);
    ClearMachine();
    row.lay_down();
    if (HasFatalFailure()) return;
    ExpectTheReportFollowsTheShell(RunLinkCheck());
  }
}

TEST_F(LinkCheckTest, PerUserKeysFollowTheShellsOwnAnswer) {
  // The rows where the two readings of "Merged View of HKEY_CLASSES_ROOT" differ: a partial
  // per-user key over a machine key that works. Whichever way Windows merges, the report must
  // agree with its own answer.
  if (RunningUnderWine()) {
    GTEST_SKIP() << "Wine's HKEY_CLASSES_ROOT does not show HKCU\\Software\\Classes, so its "
                    "shell cannot say how Windows merges a per-user key; the Windows job runs this";
  }
  const std::wstring key = launcher_proxy::kSchemeKey;
  const struct {
    const char* name;
    std::wstring path;
    const wchar_t* value_name;
    std::wstring value;
  } kRows[] = {
      {"URL Protocol alone per user", key, L"URL Protocol", L""},
      {"DefaultIcon alone per user", key + L"\\DefaultIcon", nullptr, L"\"" + ProxyExe() + L"\",0"},
      {"command alone per user", key + L"\\shell\\open\\command", nullptr,
       SchemeCommandFor(ProxyExe())},
      {"a stale command alone per user", key + L"\\shell\\open\\command", nullptr,
       SchemeCommandFor(ScratchFolder() + L"gone\\TarnvaleLauncherProxy.exe")},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.name);
    ClearMachine();
    LayDownIntactInstallation();
    WriteStringValue(HKEY_CURRENT_USER, row.path, row.value_name, row.value);
    if (HasFatalFailure()) return;
    ExpectTheReportFollowsTheShell(RunLinkCheck());
  }
}

// One string value under HKLM in the 32-bit view, where both sample installers write their
// Uninstall entries.
void WriteUninstallValue(const wchar_t* entry, const wchar_t* name, const std::wstring& text) {
  base::win::RegistryKey key;
  ASSERT_EQ(key.Create(HKEY_LOCAL_MACHINE, entry, KEY_SET_VALUE | KEY_WOW64_32KEY), ERROR_SUCCESS);
  ASSERT_EQ(key.WriteString(name, text), ERROR_SUCCESS);
}

void WriteUninstallDword(const wchar_t* entry, const wchar_t* name, DWORD data) {
  base::win::RegistryKey key;
  ASSERT_EQ(key.Create(HKEY_LOCAL_MACHINE, entry, KEY_SET_VALUE | KEY_WOW64_32KEY), ERROR_SUCCESS);
  ASSERT_EQ(key.WriteDword(name, data), ERROR_SUCCESS);
}

TEST_F(LinkCheckTest, AdviceNamesTheWayTheProxyWasInstalled) {
  // The proxy in the recorded folder, registered by each way in turn (as far as the report can
  // tell them apart: what each leaves behind), and no Settings entry, whose problem carries the
  // administrator's advice.
  const std::wstring proxy = recorded_ + launcher_proxy::kProxyFileName;
  const std::wstring folder = recorded_.substr(0, recorded_.size() - 1);
  const struct {
    const char* name;
    std::function<void()> lay_down;
    const wchar_t* kind;
    const wchar_t* administrator;  // Part of scheme.settings' action.
  } kRows[] = {
      {"NSIS",
       [&] {
         RegisterSchemeFor(HKEY_LOCAL_MACHINE, proxy);
         WriteUninstallValue(kNsisSampleUninstallKey, L"DisplayName", L"Tarnvale Test Game");
         WriteUninstallValue(kNsisSampleUninstallKey, L"InstallLocation", folder);
       },
       L"nsis", L"\"<Tarnvale Test Game's installer>.exe\" /S /D="},
      {"Inno Setup",
       [&] {
         RegisterSchemeFor(HKEY_LOCAL_MACHINE, proxy);
         WriteUninstallValue(kInnoSampleUninstallKey, L"DisplayName", L"Tarnvale Test Game");
         WriteUninstallValue(kInnoSampleUninstallKey, L"UninstallString",
                             L"\"" + recorded_ + L"unins000.exe\"");
       },
       L"inno", L"/VERYSILENT /SUPPRESSMSGBOXES /TAKESCHEME=1"},
      // A studio's product with the WiX group, by its Uninstall entry (one of the guarded keys
      // stands in for its product code).
      {"another Windows Installer product",
       [&] {
         RegisterSchemeFor(HKEY_LOCAL_MACHINE, proxy);
         WriteUninstallValue(kNsisSampleUninstallKey, L"DisplayName", L"Tarnvale Test Game");
         WriteUninstallValue(kNsisSampleUninstallKey, L"InstallLocation", recorded_);
         WriteUninstallDword(kNsisSampleUninstallKey, L"WindowsInstaller", 1);
       },
       L"msi_product",
       L"msiexec /i \"TarnvaleLauncherProxyNsisSample\" REINSTALL=ALL REINSTALLMODE=omus "
       L"TARNVALE_SCHEME_TAKEOVER=1"},
      {"the per-user files", [&] { RegisterSchemeFor(HKEY_CURRENT_USER, proxy); },
       L"per_user_files", L"TARNVALE_SCHEME_TAKEOVER=1"},
      {"the link check's own per-user registration",
       [&] {
         RegisterSchemeFor(HKEY_CURRENT_USER, proxy);
         WriteStringValue(HKEY_CURRENT_USER, launcher_proxy::kSchemeKey,
                          launcher_proxy::kLinkCheckRepairValue, proxy);
       },
       L"link_check_repair", L"TARNVALE_SCHEME_TAKEOVER=1"},
      {"nothing names the folder", [&] { RegisterSchemeFor(HKEY_LOCAL_MACHINE, proxy); },
       L"unknown", L"<path of the package .msi>"},
  };
  for (const auto& row : kRows) {
    SCOPED_TRACE(row.name);
    ClearMachine();
    InstallRecordedLauncher(recorded_);
    ASSERT_TRUE(::CopyFileW(ProxyExe().c_str(), proxy.c_str(), FALSE));
    row.lay_down();
    if (HasFatalFailure()) return;
    const CheckRun run = RunLinkCheck();
    EXPECT_EQ(run.document["installation_way"]["kind"].string, row.kind) << run.output;
    EXPECT_EQ(run.document["installation_way"]["proxy"].string, proxy);
    EXPECT_THAT(run.Action("scheme.settings"), HasSubstr(row.administrator));
  }
}

#ifdef TARNVALE_PACKAGE_FILE_NAME
TEST_F(LinkCheckTest, AdviceForThePackageKeepsItsPath) {
  // The package installed from the build's folder: the advice is msiexec on that very file, and
  // the player's is the package's entry in Settings.
  const std::wstring package = BinaryFolder() + TARNVALE_PACKAGE_FILE_NAME;
  InstalledPackage installed;
  installed.Install(package);
  if (HasFailure()) return;
  // Settings' entry taken away, so that a problem carries the administrator's advice.
  GuardedState::RegistryValue(HKEY_LOCAL_MACHINE, L"HKLM",
                              launcher_proxy::kRegisteredApplicationsKey,
                              launcher_proxy::kRegisteredApplicationValue, KEY_WOW64_64KEY)
      .Remove();
  const CheckRun run = RunLinkCheck();
  const JsonValue& way = run.document["installation_way"];
  EXPECT_EQ(way["kind"].string, L"package") << run.output;
  EXPECT_EQ(way["display_name"].string, kProductDisplayName);
  const std::wstring& recorded = way["package_path"].string;
  EXPECT_EQ(::CompareStringOrdinal(recorded.c_str(), -1, package.c_str(), -1, TRUE), CSTR_EQUAL)
      << WideToUtf8(recorded) << " is not " << WideToUtf8(package);
  EXPECT_THAT(run.Action("scheme.settings"),
              HasSubstr(L"REINSTALL=ALL REINSTALLMODE=omus TARNVALE_SCHEME_TAKEOVER=1"));
  EXPECT_THAT(run.Action("scheme.settings"), HasSubstr(way["package_path"].string));
}
#endif

TEST(LinkCheckCommandLineTest, HelpAndBadCommandLinesPrintTheUsage) {
  const CapturedRun help = RunCapturingOutput(LinkCheckExe(), L"TarnvaleLinkCheck.exe --help");
  EXPECT_EQ(help.exit_code, ExitCode(kExitNothingWrong));
  EXPECT_THAT(help.out, HasSubstr("Usage: TarnvaleLinkCheck"));

  const wchar_t* kCommandLines[] = {
      L" --bogus",
      L" --open",
      L" --open http://example.com/",
      L" --open C:\\Windows\\notepad.exe",
      L" --json --json",
      L" --open tarnvale://a --open tarnvale://b",
  };
  for (const wchar_t* arguments : kCommandLines) {
    SCOPED_TRACE(WideToUtf8(arguments));
    const CapturedRun run =
        RunCapturingOutput(LinkCheckExe(), std::wstring(L"TarnvaleLinkCheck.exe") + arguments);
    EXPECT_EQ(run.exit_code, ExitCode(kExitBadCommandLine));
    EXPECT_THAT(run.err, HasSubstr("Usage: TarnvaleLinkCheck"));
    EXPECT_TRUE(run.out.empty());
  }
}

}  // namespace
}  // namespace test_support
