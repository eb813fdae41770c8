// The link check's pure parts in-process: its command line, its escaping, the command text it
// takes apart, the verdicts it draws from given facts, and its reading of a string value against
// the proxy's own reader.
#include <windows.h>

#include <string>
#include <vector>

#include "base/utf.h"
#include "base/win/registry_key.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "launcher_proxy/installation_names.h"
#include "launcher_proxy/registry_lookup.h"
#include "link_check/command_line.h"
#include "link_check/diagnosis.h"
#include "link_check/installation_way.h"
#include "link_check/json_writer.h"
#include "link_check/launcher_verdicts.h"
#include "link_check/log_facts.h"
#include "link_check/opening_verdicts.h"
#include "link_check/registry_undo.h"
#include "link_check/repair.h"
#include "link_check/report.h"
#include "link_check/scheme_verdicts.h"
#include "link_check/text_escape.h"
#include "link_check/windows_answer.h"
#include "scheme_registration/command_parts.h"
#include "scheme_registration/scheme_names.h"
#include "test_support/exact_registry_value.h"
#include "test_support/json_reader.h"
#include "test_support/scratch_user_key.h"

namespace link_check {
namespace {

using base::WideToUtf8;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

std::string VerdictOf(const Findings& findings, const std::string& check) {
  for (const Finding& finding : findings) {
    if (finding.check == check) {
      if (finding.verdict == Verdict::kProblem) {
        EXPECT_FALSE(finding.action.empty()) << check;
      }
      return VerdictName(finding.verdict);
    }
  }
  return "(no line)";
}

TEST(LinkCheckOptionsTest, ParsesWhatTheUsageSays) {
  const std::wstring long_link = L"tarnvale://" + std::wstring(3000, L'a');
  const struct {
    std::vector<std::wstring> arguments;
    bool valid;
    bool json;
    bool open;
    std::wstring link;
  } kCases[] = {
      {{}, true, false, false, L""},
      {{L"--json"}, true, true, false, L""},
      {{L"--open", L"tarnvale://join?lobby=1"}, true, false, true, L"tarnvale://join?lobby=1"},
      {{L"--open", L"TARNVALE:x", L"--json"}, true, true, true, L"TARNVALE:x"},
      // Too long for the shell is a finding, not a command-line error.
      {{L"--open", long_link}, true, false, true, long_link},
      {{L"--open"}, false, false, false, L""},
      {{L"--open", L"https://example.com/"}, false, false, false, L""},
      {{L"--open", L"tarnvale"}, false, false, false, L""},
      {{L"--open", L"C:\\Windows\\notepad.exe"}, false, false, false, L""},
      {{L"--json", L"--json"}, false, false, false, L""},
      {{L"--open", L"tarnvale:a", L"--open", L"tarnvale:b"}, false, false, false, L""},
      {{L"--JSON"}, false, false, false, L""},
      {{L"extra"}, false, false, false, L""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.arguments.empty() ? std::string("(none)") : WideToUtf8(c.arguments[0]));
    Options options;
    std::wstring error;
    ASSERT_EQ(ParseOptions(c.arguments, options, error), c.valid) << WideToUtf8(error);
    if (!c.valid) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(options.json, c.json);
    EXPECT_EQ(options.open, c.open);
    EXPECT_EQ(options.link, c.link);
  }
  Options help;
  std::wstring error;
  ASSERT_TRUE(ParseOptions({L"--help"}, help, error));
  EXPECT_TRUE(help.help);

  // --output and --repair, and what they refuse to go with.
  const struct {
    std::vector<std::wstring> arguments;
    bool valid;
  } kMore[] = {
      {{L"--output", L"C:\\t\\r.txt"}, true},
      {{L"--json", L"--output", L"r.json"}, true},
      {{L"--output"}, false},
      {{L"--output", L""}, false},
      {{L"--output", L"a", L"--output", L"b"}, false},
      {{L"--repair"}, true},
      {{L"--repair", L"--take-over", L"--json"}, true},
      {{L"--take-over"}, false},
      {{L"--repair", L"--repair"}, false},
      {{L"--repair", L"--open", L"tarnvale:x"}, false},
  };
  for (const auto& c : kMore) {
    SCOPED_TRACE(WideToUtf8(c.arguments[0]) + " ... (" + std::to_string(c.arguments.size()) + ")");
    Options options;
    EXPECT_EQ(ParseOptions(c.arguments, options, error), c.valid) << WideToUtf8(error);
  }
  Options output;
  ASSERT_TRUE(ParseOptions({L"--output", L"r.txt", L"--repair", L"--take-over"}, output, error));
  EXPECT_EQ(output.output, L"r.txt");
  EXPECT_TRUE(output.repair);
  EXPECT_TRUE(output.take_over);
}

TEST(LinkCheckEscapeTest, TextKeepsPathsAndEscapesWhatATerminalWouldAct) {
  const struct {
    std::wstring in;
    std::wstring out;
  } kCases[] = {
      {L"C:\\Program Files (x86)\\tarnvale\\", L"C:\\Program Files (x86)\\tarnvale\\"},
      {L"a\nb\rc\td", L"a\\nb\\rc\\td"},
      {L"\x1b[2J\x07\x7f", L"\\x1b[2J\\x07\\x7f"},
      {L"\x85\x9b", L"\\x85\\x9b"},
      {L"\u00c4\u20ac\U0001F600", L"\u00c4\u20ac\U0001F600"},
      {L"abc\u202etxt.exe", L"abc\\u{202e}txt.exe"},
      {std::wstring(L"x") + wchar_t(0xD800) + L"y", L"x\\u{d800}y"},
      {std::wstring(1, L'\0'), L"\\x00"},
  };
  for (const auto& c : kCases) EXPECT_EQ(EscapeForText(c.in), c.out) << WideToUtf8(c.out);
}

TEST(LinkCheckEscapeTest, JsonStringsReadBackAsTheyWere) {
  const std::wstring kTexts[] = {
      L"plain",
      L"quote \" backslash \\ slash /",
      L"\b\f\n\r\t\x01\x1f\x7f",
      L"\u00c4\u20ac\U0001F600",
      L"\u2028\u2029",
      std::wstring(L"nul") + L'\0' + L"inside",
  };
  for (const std::wstring& text : kTexts) {
    const std::string json = JsonString(text);
    for (char c : json) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << json;
    test_support::JsonValue value;
    std::string error;
    ASSERT_TRUE(test_support::ParseJson(json, value, error)) << error << ": " << json;
    EXPECT_EQ(value.string, text) << json;
  }
  EXPECT_EQ(JsonString(L"\u2028"), "\"\\u2028\"");
  // An unpaired surrogate has no UTF-8 form.
  EXPECT_EQ(JsonString(std::wstring(1, wchar_t(0xDC00))), "\"\\ufffd\"");
}

TEST(LinkCheckEscapeTest, JsonWriterMakesOneDocument) {
  JsonWriter json;
  json.BeginObject();
  json.String("name", L"a \"b\"");
  json.Number("negative", -1);
  json.Bool("yes", true);
  json.OptionalString("none", false, L"");
  json.BeginArray("empty");
  json.EndArray();
  json.BeginArray("list");
  json.String(nullptr, L"x");
  json.String(nullptr, L"y");
  json.EndArray();
  json.BeginObject("inner");
  json.EndObject();
  json.EndObject();
  test_support::JsonValue value;
  std::string error;
  ASSERT_TRUE(test_support::ParseJson(json.text(), value, error)) << error << json.text();
  EXPECT_EQ(value["name"].string, L"a \"b\"");
  EXPECT_EQ(value["negative"].number, -1);
  EXPECT_TRUE(value["yes"].boolean);
  EXPECT_TRUE(value["none"].IsNull());
  EXPECT_TRUE(value["empty"].array.empty());
  EXPECT_EQ(value["list"].array.size(), 2u);
  EXPECT_EQ(value["inner"].type, test_support::JsonValue::Type::kObject);
}

TEST(LinkCheckCommandTest, FindsTheProgramAndTheLink) {
  using Link = scheme_registration::CommandParts::Link;
  const struct {
    std::wstring command;
    std::wstring program;
    bool quoted;
    Link link;
  } kCases[] = {
      {L"\"C:\\Program Files\\p.exe\" \"%1\"", L"C:\\Program Files\\p.exe", true, Link::kQuoted},
      {L"  \"C:\\p.exe\" \"%L\"", L"C:\\p.exe", true, Link::kQuoted},
      {L"C:\\p.exe \"%1\"", L"C:\\p.exe", false, Link::kQuoted},
      {L"C:\\Program Files\\p.exe \"%1\"", L"C:\\Program", false, Link::kQuoted},
      {L"\"C:\\p.exe\" %1", L"C:\\p.exe", true, Link::kUnquoted},
      {L"\"C:\\p.exe\" --url=\"%1\"", L"C:\\p.exe", true, Link::kQuoted},
      {L"\"C:\\p.exe\"", L"C:\\p.exe", true, Link::kAbsent},
      {L"\"C:\\p.exe\" \"%2\"", L"C:\\p.exe", true, Link::kAbsent},
      {L"\"C:\\unterminated.exe %1", L"C:\\unterminated.exe %1", true, Link::kAbsent},
      {L"", L"", false, Link::kAbsent},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(WideToUtf8(c.command));
    const scheme_registration::CommandParts parsed = scheme_registration::ParseCommand(c.command);
    EXPECT_EQ(parsed.program, c.program);
    EXPECT_EQ(parsed.program_quoted, c.quoted);
    EXPECT_EQ(parsed.link, c.link);
  }
}

TEST(LinkCheckLogTest, LastLinesOfTheTail) {
  EXPECT_EQ(LastLines("a\r\nb\r\nc\r\n", true, 2), (std::vector<std::wstring>{L"b", L"c"}));
  EXPECT_EQ(LastLines("a\r\nb", true, 5), (std::vector<std::wstring>{L"a", L"b"}));
  // A read that began inside a line drops that part line.
  EXPECT_EQ(LastLines("rt of a\r\nwhole\r\n", false, 5), (std::vector<std::wstring>{L"whole"}));
  // A carriage return inside a record stays: the proxy writes one as it is.
  EXPECT_EQ(LastLines("x\ry\r\n", true, 5), (std::vector<std::wstring>{L"x\ry"}));
  EXPECT_EQ(LastLines("\xc3\x84\r\n", true, 5), (std::vector<std::wstring>{L"\u00c4"}));
  EXPECT_TRUE(LastLines("", true, 5).empty());
  // A read that began inside the only line, which ends at the file's end: its end is shown.
  EXPECT_EQ(LastLines("end of one\r\n", false, 5), (std::vector<std::wstring>{L"end of one"}));

  // A very long last line does not hide the lines before it; it is cut, with a mark.
  const std::string long_line(40000, 'x');
  const std::vector<std::wstring> lines = LastLines("a\r\nb\r\n" + long_line + "\r\n", true, 5);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], L"b");
  EXPECT_EQ(lines[2].substr(0, kLogLineShownUnits), std::wstring(kLogLineShownUnits, L'x'));
  EXPECT_EQ(lines[2].substr(kLogLineShownUnits), std::wstring(kCutMark) + L"40000 bytes]");
  // A read inside a line longer than the whole read still shows its end, cut.
  const std::vector<std::wstring> only = LastLines(long_line, false, 5);
  ASSERT_EQ(only.size(), 1u);
  EXPECT_THAT(only[0], HasSubstr(kCutMark));
}

std::wstring ToUpperAscii(std::wstring text) {
  for (wchar_t& c : text) {
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  }
  return text;
}

RegistryValue StringValue(const std::wstring& text, DWORD type = REG_SZ) {
  RegistryValue value;
  value.status = ERROR_SUCCESS;
  value.type = type;
  value.data = test_support::Utf16Bytes(text);
  value.byte_count = static_cast<DWORD>(value.data.size());
  return value;
}

ClassKeyFacts ProxyClassKey(const std::wstring& name) {
  ClassKeyFacts key;
  key.exists = true;
  key.name = name;
  key.url_protocol = StringValue(std::wstring(1, L'\0'));
  key.command_text = L"\"C:\\p\\TarnvaleLauncherProxy.exe\" \"%1\"";
  key.command = StringValue(key.command_text + L'\0');
  key.parsed = scheme_registration::ParseCommand(key.command_text);
  key.program.exists = true;
  key.program.product_name = kProxyProductName;
  return key;
}

SchemeFacts IntactScheme() {
  SchemeFacts facts;
  facts.machine = ProxyClassKey(L"HKLM\\Software\\Classes\\tarnvale");
  facts.machine_32 = facts.machine;
  return facts;
}

// What one row of facts must give: a check's verdict and, when |text_part| is set, a piece of its
// text.
struct ExpectedLine {
  const char* check;
  const char* verdict;
  const wchar_t* text_part = nullptr;
};

std::wstring TextOf(const Findings& findings, const std::string& check) {
  for (const Finding& finding : findings) {
    if (finding.check == check) return finding.text;
  }
  return std::wstring();
}

void ExpectLines(const Findings& findings, const std::vector<ExpectedLine>& expected) {
  for (const ExpectedLine& line : expected) {
    EXPECT_EQ(VerdictOf(findings, line.check), line.verdict) << line.check;
    if (line.text_part) {
      EXPECT_THAT(TextOf(findings, line.check), HasSubstr(line.text_part)) << line.check;
    }
  }
}

TEST(LinkCheckVerdictTest, SchemeVerdictsFollowWindowsMerge) {
  const struct {
    const char* row;
    void (*edit)(SchemeFacts&);  // Applied to IntactScheme().
    std::vector<ExpectedLine> expected;
  } kRows[] = {
      {"intact",
       [](SchemeFacts&) {},
       {{"scheme.registration", "ok"},
        {"scheme.url_protocol", "ok"},
        {"scheme.command", "ok"},
        {"scheme.program", "ok"},
        {"scheme.link_argument", "ok"},
        {"scheme.32_bit_view", "ok"},
        {"scheme.user_choice", "ok"},
        {"scheme.per_user", "(no line)"},
        {"scheme.settings", "problem"}}},
      // The user's key, whole, counts: one without "URL Protocol" hides the machine's that works,
      // and that is a problem, not a note.
      {"per-user key without URL Protocol",
       [](SchemeFacts& f) {
         f.user = ProxyClassKey(L"HKCU\\Software\\Classes\\tarnvale");
         f.user.url_protocol.status = ERROR_FILE_NOT_FOUND;
       },
       {{"scheme.per_user", "problem"}, {"scheme.url_protocol", "problem"}}},
      {"no key anywhere",
       [](SchemeFacts& f) { f = SchemeFacts(); },
       {{"scheme.registration", "problem"}, {"scheme.32_bit_view", "(no line)"}}},
      {"no key in the 32-bit view",
       [](SchemeFacts& f) { f.machine_32 = ClassKeyFacts(); },
       {{"scheme.32_bit_view", "note"}}},
      {"user choice of the scheme's ProgID in capitals",
       [](SchemeFacts& f) {
         f.user_choice.exists = true;
         f.user_choice.prog_id = StringValue(std::wstring(L"TARNVALE") + L'\0');
       },
       {{"scheme.user_choice", "ok"}}},
      {"user choice that cannot be read",
       [](SchemeFacts& f) {
         f.user_choice.exists = true;
         f.user_choice.prog_id = StringValue(std::wstring(L"TARNVALE") + L'\0');
         f.user_choice.prog_id.status = ERROR_ACCESS_DENIED;
       },
       {{"scheme.user_choice", "note"}}},
      {"command names another product",
       [](SchemeFacts& f) { f.machine.program.product_name = L"Some Browser"; },
       {{"scheme.program", "problem"}}},
      {"command names no program",
       [](SchemeFacts& f) { f.machine.program = ProgramIdentity(); },
       {{"scheme.program", "problem"}}},
      // Windows compares a ProgId without regard to letter case.
      {"Settings naming the proxy's ProgId in another letter case",
       [](SchemeFacts& f) {
         f.prog_id_machine =
             ProxyClassKey(L"HKLM\\Software\\Classes\\TarnvaleLauncherProxy.tarnvale");
         f.settings_machine.hive = L"HKLM";
         f.settings_machine.registered_application =
             StringValue(std::wstring(launcher_proxy::kCapabilitiesKey) + L'\0');
         f.settings_machine.capabilities_name =
             std::wstring(L"HKLM\\") + launcher_proxy::kCapabilitiesKey;
         f.settings_machine.url_association =
             StringValue(ToUpperAscii(launcher_proxy::kProgId) + L'\0');
       },
       {{"scheme.settings", "ok"}}},
  };
  for (const auto& r : kRows) {
    SCOPED_TRACE(r.row);
    SchemeFacts facts = IntactScheme();
    r.edit(facts);
    ExpectLines(SchemeVerdicts(facts), r.expected);
  }
}

// Windows' own answer, as AskShell gives it, for a command.
ShellAssociation AnsweredShell(const std::wstring& command) {
  ShellAssociation shell;
  shell.command = {ShellString::Status::kAnswered, S_OK, command};
  shell.classes_root_status = ERROR_SUCCESS;
  shell.url_protocol = true;
  shell.parsed = scheme_registration::ParseCommand(command);
  shell.program.exists = true;
  shell.program.product_name = kProxyProductName;
  return shell;
}

std::wstring DetailsOf(const Findings& findings, const std::string& check) {
  std::wstring details;
  for (const Finding& finding : findings) {
    if (finding.check != check) continue;
    for (const std::wstring& line : finding.details) details += line + L"\n";
  }
  return details;
}

TEST(LinkCheckVerdictTest, WindowsOwnAnswerDecidesAndTheHivesExplain) {
  // A per-user key with "URL Protocol" alone over a machine key that works: the strict reading of
  // the merge finds no command, Windows may merge deeper. Its answer decides.
  const auto partial_user_key = [](SchemeFacts& f) {
    f.user.exists = true;
    f.user.name = L"HKCU\\Software\\Classes\\tarnvale";
    f.user.url_protocol = StringValue(std::wstring(1, L'\0'));
  };
  const std::wstring command = IntactScheme().machine.command_text;
  const struct {
    const char* row;
    ShellString::Status status;  // Of the command; kAnswered: AnsweredShell(command).
    HRESULT result;
    std::vector<ExpectedLine> expected;
    const wchar_t* detail;  // Part of scheme.command's explanation.
    bool repairs;           // PlanRepair has steps.
  } kRows[] = {
      {"answered, opening links in the proxy",
       ShellString::Status::kAnswered,
       S_OK,
       {{"scheme.per_user", "note", L"Windows' own answer opens links"},
        {"scheme.command", "ok"},
        {"scheme.program", "ok"}},
       L"The two disagree; Windows uses its own answer",
       false},
      {"failed",
       ShellString::Status::kFailed,
       E_FAIL,
       {{"scheme.per_user", "problem"}, {"scheme.command", "problem"}},
       L"Inferred from the registry: AssocQueryStringW failed (0x80004005)",
       true},
      {"truncated",
       ShellString::Status::kTruncated,
       E_POINTER,
       {{"scheme.command", "problem"}},
       L"truncated",
       true},
      {"empty",
       ShellString::Status::kEmpty,
       S_OK,
       {{"scheme.command", "problem"}},
       L"returned an empty string",
       true},
  };
  for (const auto& r : kRows) {
    SCOPED_TRACE(r.row);
    SchemeFacts facts = IntactScheme();
    partial_user_key(facts);
    if (r.status == ShellString::Status::kAnswered) {
      facts.shell = AnsweredShell(command);
    } else {
      facts.shell.command = {r.status, r.result, std::wstring()};
    }
    const Diagnosis diagnosis = DiagnoseScheme(facts, WindowsView(facts), std::wstring());
    const Findings& findings = diagnosis.findings;
    ExpectLines(findings, r.expected);
    EXPECT_THAT(DetailsOf(findings, "scheme.command"), HasSubstr(r.detail));
    EXPECT_EQ(!PlanRepair(diagnosis, false).steps.empty(), r.repairs);
  }

  // Windows' answer that the scheme has no association, and no key in HKEY_CLASSES_ROOT: it is
  // not registered, whatever the hives were read as.
  SchemeFacts none;
  none.shell.command = {ShellString::Status::kNoAssociation,
                        HRESULT_FROM_WIN32(ERROR_NO_ASSOCIATION), std::wstring()};
  ExpectLines(SchemeVerdicts(none), {{"scheme.registration", "problem"}});
  // Under Wine, whose shell sees no per-user class, the hives stand in for it.
  SchemeFacts wine = IntactScheme();
  partial_user_key(wine);
  wine.shell = AnsweredShell(command);
  wine.under_wine = true;
  EXPECT_TRUE(WindowsView(wine).inferred);
  ExpectLines(SchemeVerdicts(wine),
              {{"scheme.per_user", "problem"}, {"scheme.command", "problem"}});
}

TEST(LinkCheckReportTest, ReadsInOnePass) {
  const std::wstring user_key = L"HKCU\\Software\\Classes\\tarnvale";
  const std::wstring mend = L"Delete the per-user key.";
  Report report;
  report.diagnosis.findings = {
      {"scheme.registration", Verdict::kOk, L"from the user's key", L"", {}, user_key, false},
      {"scheme.per_user", Verdict::kProblem, L"hides the machine's", mend, {}, user_key, false},
      {"scheme.command", Verdict::kOk, L"The shell runs: old", L"", {L"why"}, user_key, false},
      {"scheme.program", Verdict::kProblem, L"names a missing file", mend, {}, user_key, false},
      {"scheme.32_bit_view", Verdict::kNote, L"another command", L"", {}, L"HKLM32", true},
      {"launcher.result",
       Verdict::kProblem,
       L"no launcher",
       L"Reinstall the game.",
       {},
       L"",
       false},
  };
  RepairPlan preview;
  preview.steps.push_back({RepairStep::Kind::kDeleteKey, launcher_proxy::kSchemeKey, L"", L""});
  report.next_step = NextStep(report.diagnosis.findings, preview, false);
  EXPECT_EQ(report.next_step,
            L"Run TarnvaleLinkCheck.exe --repair: it mends 2 of the 3 problems; the other needs "
            L"this: Reinstall the game.");
  const std::wstring text = TextReport(report);
  SCOPED_TRACE(WideToUtf8(text));
  // No "ok" for a fact that a problem on the same key overrides.
  EXPECT_THAT(text, Not(HasSubstr(L"ok      scheme.registration")));
  EXPECT_THAT(text, Not(HasSubstr(L"ok      scheme.command")));
  // Each piece of advice once, after every finding.
  EXPECT_EQ(text.find(mend), text.rfind(mend));
  EXPECT_GT(text.find(mend), text.find(L"launcher.result"));
  EXPECT_THAT(text, HasSubstr(L"scheme.program: names a missing file [1]"));
  EXPECT_THAT(text, HasSubstr(L"launcher.result: no launcher [2]"));
  EXPECT_THAT(text, HasSubstr(L"note    scheme.32_bit_view [Wine only]: "));
  // What the left-out line explained stays, under the first problem of its key.
  EXPECT_THAT(text, HasSubstr(L"scheme.per_user: hides the machine's [1]\n        | why\n"));
  EXPECT_EQ(text.find(L"| why"), text.rfind(L"| why"));
  // The next step is the last line.
  EXPECT_EQ(text.substr(text.size() - report.next_step.size() - 1), report.next_step + L"\n");

  // Nothing the repair mends, nothing wrong, and after a repair.
  EXPECT_EQ(NextStep(report.diagnosis.findings, RepairPlan(), false), L"Next: " + mend);
  EXPECT_EQ(NextStep(report.diagnosis.findings, preview, true), L"Next: " + mend);
  EXPECT_EQ(NextStep({report.diagnosis.findings[0]}, preview, false).find(L"Nothing to do"), 0u);
}

// The plan only reads the diagnosis: another program's key is changed with --take-over alone,
// and what is left alone says why.
TEST(LinkCheckRepairPlanTest, TakesTheDiagnosisRemedies) {
  using Kind = RepairStep::Kind;
  const RepairStep delete_choice{Kind::kDeleteKey, L"Software\\Choice", L"", L"delete the choice"};
  const RepairStep register_proxy{Kind::kRegisterPerUser, L"", L"C:\\P.exe", L"register P"};
  Diagnosis diagnosis;
  diagnosis.remedies = {
      {L"Software\\Classes\\tarnvale", register_proxy, L"", L"names another program"},
      {L"Software\\Unreadable", std::nullopt, L"cannot be read", L""},
      {L"Software\\Choice", delete_choice, L"", L""},
  };
  const struct {
    bool take_over;
    std::vector<std::wstring> steps;
    std::vector<std::wstring> left_alone;
  } kRows[] = {
      {false, {L"delete the choice"}, {L"names another program", L"cannot be read"}},
      {true, {L"register P", L"delete the choice"}, {L"cannot be read"}},
  };
  for (const auto& r : kRows) {
    SCOPED_TRACE(r.take_over ? "--take-over" : "without --take-over");
    const RepairPlan plan = PlanRepair(diagnosis, r.take_over);
    std::vector<std::wstring> steps;
    for (const RepairStep& step : plan.steps) steps.push_back(step.why);
    EXPECT_THAT(steps, ElementsAreArray(r.steps));
    EXPECT_THAT(plan.left_alone, ElementsAreArray(r.left_alone));
  }
  // The per-user registration replaces these keys whole, and no key above them.
  EXPECT_THAT(KeysChangedBy(register_proxy),
              ElementsAre(L"HKCU\\Software\\Classes\\tarnvale",
                          L"HKCU\\Software\\Classes\\TarnvaleLauncherProxy.tarnvale",
                          L"HKCU\\Software\\Tarnvale Launcher Proxy\\Capabilities"));
  EXPECT_THAT(KeysChangedBy(delete_choice), ElementsAre(L"HKCU\\Software\\Choice"));
}

TEST(LinkCheckAdviceTest, NamesTheWayItWasInstalled) {
  using Kind = InstallationWay::Kind;
  const std::wstring proxy = L"C:\\Games\\Tarnvale\\TarnvaleLauncherProxy.exe";
  const struct {
    const char* row;
    InstallationWay way;
    const wchar_t* player;         // Part of the player's advice.
    const wchar_t* administrator;  // Part of the administrator's.
  } kRows[] = {
      {"the package, installed from a file still there",
       {Kind::kPackage, proxy, L"Tarnvale Launcher Proxy", L"{P}", L"D:\\Setup\\proxy.msi", L""},
       L"Settings > Apps > Tarnvale Launcher Proxy > Modify or Repair",
       L"msiexec /i \"D:\\Setup\\proxy.msi\" REINSTALL=ALL REINSTALLMODE=omus "
       L"TARNVALE_SCHEME_TAKEOVER=1"},
      {"the package, its file gone",
       {Kind::kPackage, proxy, L"Tarnvale Launcher Proxy", L"{P}", L"", L""},
       L"Modify or Repair",
       L"msiexec /i \"{P}\" REINSTALL=ALL"},
      {"a studio's product",
       {Kind::kMsiProduct, proxy, L"Tarnvale", L"{S}", L"", L"HKLM\\...\\{S}"},
       L"Settings > Apps > Tarnvale > Modify or Repair",
       L"msiexec /i \"{S}\" REINSTALL=ALL"},
      {"NSIS",
       {Kind::kNsis, proxy, L"Tarnvale", L"", L"", L"HKLM\\...\\Tarnvale"},
       L"Reinstall Tarnvale",
       L"\"<Tarnvale's installer>.exe\" /S /D=C:\\Games\\Tarnvale\\"},
      {"Inno Setup",
       {Kind::kInno, proxy, L"Tarnvale", L"", L"", L"HKLM\\...\\{A}_is1"},
       L"Reinstall Tarnvale",
       L"/VERYSILENT /SUPPRESSMSGBOXES /TAKESCHEME=1 /DIR=\"C:\\Games\\Tarnvale\\\""},
      {"the per-user files",
       {Kind::kPerUserFiles, proxy, L"", L"", L"", L""},
       L"TarnvaleLinkCheck.exe --repair",
       L"TARNVALE_SCHEME_TAKEOVER=1"},
      {"unknown",
       {Kind::kUnknown, L"", L"", L"", L"", L""},
       L"Reinstall the game",
       L"<path of the package .msi>"},
  };
  for (const auto& r : kRows) {
    SCOPED_TRACE(r.row);
    EXPECT_THAT(PlayerAdvice(r.way), HasSubstr(r.player));
    EXPECT_THAT(AdministratorAdvice(r.way), HasSubstr(r.administrator));
  }
}

// No running Tarnvale.exe, no record, a known Program Files folder without the launcher.
LauncherFacts NoLauncher() {
  LauncherFacts facts;
  facts.record.value.status = ERROR_FILE_NOT_FOUND;
  facts.program_files.folder_known = true;
  return facts;
}

// A refused record (no terminator), the launcher found in Program Files.
void FoundInProgramFiles(LauncherFacts& f) {
  f.record.value = StringValue(L"C:\\x\\");
  f.program_files.candidate_accepted = true;
  f.place = LauncherPlace::kProgramFiles;
  f.launcher_path = L"C:\\pf\\tarnvale\\TarnvaleLauncher.exe";
}

// A running Tarnvale.exe whose token reads below the proxy's integrity level.
void RunningBelowOwnLevel(LauncherFacts& f) {
  f.running.process_id = 42;
  f.running.opened = true;
  f.running.image_path = L"C:\\sandbox\\Tarnvale.exe";
  f.running.names_main_application = true;
  f.running.trust_read = true;
  f.running.trust.integrity_level = 0x1000;
  f.running.own_trust.integrity_level = 0x2000;
}

// A running Tarnvale.exe that this program cannot open, as another user's.
void RunningButUnopenable(LauncherFacts& f) {
  f.running.process_id = 42;
  f.running.opened = false;
  f.running.open_error = ERROR_ACCESS_DENIED;
}

TEST(LinkCheckVerdictTest, LauncherVerdictsNameThePlaceUsedAndWhyOthersWereNot) {
  const struct {
    const char* row;
    void (*edit)(LauncherFacts&);  // Applied to NoLauncher().
    std::vector<ExpectedLine> expected;
  } kRows[] = {
      {"no launcher anywhere",
       [](LauncherFacts&) {},
       {{"launcher.running_application", "note"},
        {"launcher.installation_record", "problem"},
        {"launcher.program_files", "note"},
        {"launcher.result", "problem"}}},
      // The link works: the refused record is only a note.
      {"refused record, launcher in Program Files",
       FoundInProgramFiles,
       {{"launcher.installation_record", "note"},
        {"launcher.program_files", "ok"},
        {"launcher.result", "ok"}}},
      // A record that cannot be read is a problem with the facts, as a malformed one is.
      {"record that cannot be read",
       [](LauncherFacts& f) { f.record.value.status = ERROR_ACCESS_DENIED; },
       {{"launcher.installation_record", "problem", L"cannot be read (error 5)"}}},
      {"Tarnvale.exe below the proxy's integrity level",
       [](LauncherFacts& f) {
         FoundInProgramFiles(f);
         RunningBelowOwnLevel(f);
       },
       {{"launcher.running_application", "note", L"integrity level"}}},
      {"Tarnvale.exe at the proxy's level with a restricted token",
       [](LauncherFacts& f) {
         FoundInProgramFiles(f);
         RunningBelowOwnLevel(f);
         f.running.trust.integrity_level = 0x2000;
         f.running.trust.restricted = true;
       },
       {{"launcher.running_application", "note", L"its token is restricted"}}},
      // The proxy skips such a process: with no launcher anywhere, the record is the problem,
      // not the process.
      {"no launcher, Tarnvale.exe running but not to be opened",
       RunningButUnopenable,
       {{"launcher.running_application", "note", L"cannot be opened"},
        {"launcher.installation_record", "problem"},
        {"launcher.result", "problem"}}},
  };
  for (const auto& r : kRows) {
    SCOPED_TRACE(r.row);
    LauncherFacts facts = NoLauncher();
    r.edit(facts);
    ExpectLines(LauncherVerdicts(facts), r.expected);
  }
}

// With no launcher anywhere, the result's line is mended by mending the record: one piece of
// advice, which the report then gives once for both lines.
TEST(LinkCheckVerdictTest, NoLauncherGivesTheRecordsAdviceOnce) {
  const Findings findings = LauncherVerdicts(NoLauncher());
  std::wstring record_action, result_action;
  for (const Finding& finding : findings) {
    if (finding.check == "launcher.installation_record") record_action = finding.action;
    if (finding.check == "launcher.result") result_action = finding.action;
  }
  ASSERT_FALSE(record_action.empty());
  EXPECT_EQ(result_action, record_action);
}

TEST(LinkCheckVerdictTest, OpeningVerdictsReadTheProxysExitCodes) {
  LinkOpening by_proxy;
  by_proxy.opened = by_proxy.has_process = by_proxy.exited = true;
  by_proxy.handler_identity.exists = true;
  by_proxy.handler_identity.product_name = kProxyProductName;
  const struct {
    DWORD exit_code;
    const char* verdict;
  } kCodes[] = {
      {0, "ok"}, {0xFFFFFFFF, "problem"}, {0xFFFFFFFE, "problem"}, {0xC0000005, "problem"}};
  for (const auto& c : kCodes) {
    LinkOpening opening = by_proxy;
    opening.exit_code = c.exit_code;
    EXPECT_EQ(VerdictOf(OpeningVerdicts(opening), "open.result"), c.verdict) << c.exit_code;
  }
  LinkOpening other = by_proxy;
  other.handler_identity.product_name = L"Another";
  EXPECT_EQ(VerdictOf(OpeningVerdicts(other), "open.result"), "problem");
  LinkOpening refused;
  refused.error = ERROR_NO_ASSOCIATION;
  EXPECT_EQ(VerdictOf(OpeningVerdicts(refused), "open.result"), "problem");
  // Wine's error for the same: the file lookup's.
  LinkOpening refused_by_wine;
  refused_by_wine.error = ERROR_INVALID_NAME;
  refused_by_wine.under_wine = true;
  EXPECT_THAT(OpeningVerdicts(refused_by_wine)[0].text, HasSubstr(L"under Wine, no handler"));
  LinkOpening too_long;
  too_long.too_long = true;
  EXPECT_EQ(VerdictOf(OpeningVerdicts(too_long), "open.result"), "problem");
}

// The check explains a refused record in its own words; the decision must stay the proxy's.
TEST(LinkCheckRecordTest, ExplainsExactlyTheValuesTheProxysReaderRefuses) {
  const test_support::ScratchUserKey key(L"Software\\Tarnvale Link Check test scratch");
  ASSERT_EQ(key.status(), ERROR_SUCCESS);
  ASSERT_TRUE(key.created())
      << "the scratch key exists already; it is not this test's, so nothing was changed";
  std::wstring fills_260(259, L'x');
  fills_260 += L'\0';
  const struct {
    DWORD type;
    std::wstring text;
    bool odd = false;
  } kValues[] = {
      {REG_SZ, std::wstring(L"C:\\t\\") + L'\0'},
      {REG_EXPAND_SZ, std::wstring(L"%TEMP%\\") + L'\0'},
      {REG_SZ, L"C:\\t\\"},
      {REG_SZ, L""},
      {REG_SZ, std::wstring(1, L'\0')},
      {REG_SZ, fills_260},
      {REG_SZ, L"x" + fills_260},
      {REG_SZ, std::wstring(L"C:\\t\\") + L'\0', true},
      {REG_MULTI_SZ, std::wstring(L"C:\\t\\") + L'\0' + L'\0'},
      {REG_BINARY, std::wstring(L"C:\\t\\") + L'\0'},
      {REG_DWORD, L"ab"},
  };
  for (const auto& v : kValues) {
    SCOPED_TRACE(WideToUtf8(v.text) + " type " + std::to_string(v.type));
    std::vector<BYTE> data = test_support::Utf16Bytes(v.text);
    if (v.odd) data.push_back(0);
    ASSERT_EQ(
        test_support::SetExactValue(key.Get(), launcher_proxy::kInstallFolderValue, v.type, data),
        ERROR_SUCCESS);
    std::wstring folder;
    const bool proxy_accepts = launcher_proxy::ReadInstallFolder(key.Get(), folder);
    const RegistryValue read = ReadRegistryValue(key.Get(), launcher_proxy::kInstallFolderValue);
    const StringValueFault fault =
        FindStringValueFault(read, launcher_proxy::kInstallFolderMaxChars * sizeof(wchar_t));
    EXPECT_EQ(fault == StringValueFault::kNone, proxy_accepts)
        << WideToUtf8(DescribeStringValueFault(fault, read));
    if (proxy_accepts) {
      EXPECT_EQ(StoredText(read), folder);
    }
  }
}

// The undo file holds every value as stored: another program's DWORD comes back as it was.
TEST(LinkCheckUndoTest, RegFileWritesEachTypeAsStored) {
  const std::wstring path = L"Software\\Tarnvale Link Check undo test scratch";
  const test_support::ScratchUserKey key(path);
  ASSERT_EQ(key.status(), ERROR_SUCCESS);
  ASSERT_TRUE(key.created())
      << "the scratch key exists already; it is not this test's, so nothing was changed";
  const DWORD edit_flags = 2;
  ASSERT_EQ(base::win::WriteExactValue(key.Get(), L"EditFlags", REG_DWORD, &edit_flags,
                                       sizeof(edit_flags)),
            ERROR_SUCCESS);
  const DWORD mixed = 0x12345678;
  ASSERT_EQ(base::win::WriteExactValue(key.Get(), L"Mixed", REG_DWORD, &mixed, sizeof(mixed)),
            ERROR_SUCCESS);
  ASSERT_EQ(test_support::SetExactValue(key.Get(), nullptr, REG_SZ,
                                        test_support::Utf16Bytes(std::wstring(L"a\"b\\") + L'\0')),
            ERROR_SUCCESS);
  ASSERT_EQ(test_support::SetExactValue(key.Get(), L"Bytes", REG_BINARY, {0x01, 0xab}),
            ERROR_SUCCESS);
  RegistryUndo undo;
  ASSERT_TRUE(undo.SaveKey(path));
  const std::string bytes = undo.RegFile();
  ASSERT_EQ(bytes.size() % 2, 0u);
  const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2);
  for (const wchar_t* line :
       {L"\"EditFlags\"=dword:00000002\r\n", L"\"Mixed\"=dword:12345678\r\n",
        L"@=\"a\\\"b\\\\\"\r\n", L"\"Bytes\"=hex:01,ab\r\n",
        L"[-HKEY_CURRENT_USER\\Software\\Tarnvale Link Check undo test scratch]"}) {
    EXPECT_THAT(text, HasSubstr(line));
  }
}

}  // namespace
}  // namespace link_check
