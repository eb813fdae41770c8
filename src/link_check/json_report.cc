#include "link_check/json_report.h"

#include "link_check/json_writer.h"
#include "link_check/version.h"
#include "link_check/windows_answer.h"

namespace link_check {
namespace {

void WriteFindings(const Findings& findings, JsonWriter& json) {
  json.BeginArray("findings");
  for (const Finding& finding : findings) {
    json.BeginObject();
    json.String("check", AsciiToWide(finding.check.c_str()));
    json.String("verdict", AsciiToWide(VerdictName(finding.verdict)));
    json.String("text", finding.text);
    json.OptionalString("action", !finding.action.empty(), finding.action);
    json.OptionalString("key", !finding.key.empty(), finding.key);
    json.Bool("wine_only", finding.wine_only);
    json.EndObject();
  }
  json.EndArray();
}

const wchar_t* ChoiceStateName(ChoiceState state) {
  switch (state) {
    case ChoiceState::kAbsent: return L"absent";
    case ChoiceState::kUnreadable: return L"unreadable";
    case ChoiceState::kProxy: return L"proxy";
    case ChoiceState::kOtherProgram: return L"other_program";
    case ChoiceState::kStale: return L"stale";
  }
  return L"absent";
}

void WriteScheme(const SchemeFacts& s, JsonWriter& json) {
  const ClassKeyFacts* merged = MergedClassKey(s.user, s.machine);
  const bool has_command = merged && HasUsableCommand(*merged);
  json.BeginObject("scheme");
  json.OptionalString("source", merged != nullptr, merged ? merged->name : L"");
  json.Bool("per_user", s.user.exists);
  json.Bool("per_machine", s.machine.exists);
  json.Bool("per_user_works", OpensLinksInTheProxy(s.user));
  json.Bool("per_machine_works", OpensLinksInTheProxy(s.machine));
  json.Bool("url_protocol", merged && merged->url_protocol.status == ERROR_SUCCESS);
  json.OptionalString("command", has_command, has_command ? merged->command_text : L"");
  json.OptionalString("program", has_command, has_command ? merged->parsed.program : L"");
  const ProgramIdentity program = has_command ? merged->program : ProgramIdentity();
  json.Bool("program_exists", program.exists);
  json.Bool("program_is_proxy", IsProxy(program));
  json.OptionalString("program_version", !program.file_version.empty(), program.file_version);
  const wchar_t* link = L"absent";
  if (has_command && merged->parsed.link == scheme_registration::CommandParts::Link::kQuoted)
    link = L"quoted";
  if (has_command && merged->parsed.link == scheme_registration::CommandParts::Link::kUnquoted)
    link = L"unquoted";
  json.OptionalString("link_argument", has_command, link);

  const UserChoiceFacts* deciding = DecidingChoice(s);
  const std::wstring prog_id = deciding ? ChosenProgId(deciding->prog_id) : std::wstring();
  const ClassKeyFacts* chosen = deciding ? ChosenClass(*deciding, s) : nullptr;
  json.OptionalString("user_choice", !prog_id.empty(), prog_id);
  json.OptionalString("user_choice_key", deciding != nullptr,
                      deciding == &s.user_choice_latest ? L"UserChoiceLatest" : L"UserChoice");
  json.OptionalString("user_choice_command", chosen && HasUsableCommand(*chosen),
                      chosen ? chosen->command_text : L"");
  json.String("user_choice_state",
              ChoiceStateName(deciding ? ClassifyChoice(*deciding, s) : ChoiceState::kAbsent));
  json.Bool("under_wine", s.under_wine);
  json.EndObject();
}

void WriteLauncher(const LauncherFacts& l, JsonWriter& json) {
  json.BeginObject("launcher");
  json.String("place", AsciiToWide(LauncherPlaceName(l.place)));
  const bool found = l.place != LauncherPlace::kNone;
  json.OptionalString("launcher_path", found, l.launcher_path);
  json.OptionalString("working_directory", found, l.working_directory);

  const RunningApplicationFacts& r = l.running;
  json.BeginObject("running_application");
  json.Number("process_id", r.process_id);
  json.OptionalString("image_path", !r.image_path.empty(), r.image_path);
  json.Bool("trusted", r.trusted);
  json.OptionalString("candidate", !r.candidate.empty(), r.candidate);
  json.Bool("candidate_accepted", r.candidate_accepted);
  json.EndObject();

  const InstallationRecordFacts& i = l.record;
  const RegistryValue& v = i.value;
  const bool exists = !IsMissing(v);
  json.BeginObject("installation_record");
  json.Bool("exists", exists);
  json.Number("status", v.status);
  json.OptionalString("type", exists && v.status != ERROR_ACCESS_DENIED, RegistryTypeName(v.type));
  json.Number("byte_count", v.byte_count);
  json.Bool("terminated", EndsWithTerminator(v));
  json.OptionalString("folder", exists, i.folder);
  json.Bool("trailing_backslash", !i.folder.empty() && i.folder.back() == L'\\');
  json.Bool("accepted", i.accepted_by_proxy);
  json.OptionalString("candidate", exists, i.candidate);
  json.Bool("candidate_accepted", i.candidate_accepted);
  json.Bool("in_64_bit_view", i.in_64_bit_view);
  json.EndObject();

  const ProgramFilesFacts& p = l.program_files;
  json.BeginObject("program_files");
  json.OptionalString("candidate", p.folder_known, p.candidate);
  json.Bool("candidate_accepted", p.candidate_accepted);
  json.EndObject();
  json.EndObject();
}

void WriteLog(const LogFacts& log, JsonWriter& json) {
  json.BeginObject("log");
  json.OptionalString("folder", !log.folder.empty(), log.folder);
  json.Bool("folder_exists", log.folder_exists);
  json.OptionalString("file", !log.file.empty(), log.file);
  json.Bool("file_exists", log.file_exists);
  json.BeginArray("last_lines");
  for (const std::wstring& line : log.last_lines) json.String(nullptr, line);
  json.EndArray();
  json.EndObject();
}

void WriteOpening(const LinkOpening& o, JsonWriter& json) {
  json.BeginObject("open");
  json.String("link", o.link);
  json.Bool("too_long", o.too_long);
  json.Bool("opened", o.opened);
  json.Number("error", o.error);
  json.OptionalString("handler", !o.handler.empty(), o.handler);
  json.Bool("handler_is_proxy", IsProxy(o.handler_identity));
  json.Bool("exited", o.exited);
  // Signed, as the proxy returns it: -1 rather than 4294967295.
  json.Number("exit_code", static_cast<int>(o.exit_code));
  json.EndObject();
}

void WriteRepair(const RepairPlan& plan, const RepairOutcome& r, JsonWriter& json) {
  json.BeginObject("repair");
  json.BeginArray("steps");
  for (const RepairStep& step : plan.steps) json.String(nullptr, step.why);
  json.EndArray();
  json.BeginArray("left_alone");
  for (const std::wstring& left : plan.left_alone) json.String(nullptr, left);
  json.EndArray();
  json.OptionalString("undo_file", !r.undo_file.empty(), r.undo_file);
  json.Bool("applied", r.applied);
  json.OptionalString("failure", !r.failure.empty(), r.failure);
  json.Bool("restored", r.restored);
  json.EndObject();
}

}  // namespace

std::string JsonReport(const Report& report) {
  JsonWriter json;
  json.BeginObject();
  json.String("program", L"TarnvaleLinkCheck");
  json.String("version", kLinkCheckVersion);
  json.Number("problems", static_cast<long long>(CountProblems(report.diagnosis.findings)));
  const WindowsAnswer& answer = report.diagnosis.answer;
  json.OptionalString("windows_command", answer.has_command, answer.command);
  json.Bool("windows_command_inferred", answer.inferred);
  json.String("next_step", report.next_step);
  json.BeginObject("installation_way");
  json.String("kind", AsciiToWide(InstallationWayName(report.way.kind)));
  json.OptionalString("proxy", !report.way.proxy.empty(), report.way.proxy);
  json.OptionalString("display_name", !report.way.display_name.empty(), report.way.display_name);
  json.OptionalString("product_code", !report.way.product_code.empty(), report.way.product_code);
  json.OptionalString("package_path", !report.way.package_path.empty(), report.way.package_path);
  json.OptionalString("uninstall_key", !report.way.uninstall_key.empty(), report.way.uninstall_key);
  json.EndObject();
  WriteFindings(report.diagnosis.findings, json);
  WriteScheme(report.scheme, json);
  WriteLauncher(report.launcher, json);
  WriteLog(report.log, json);
  if (report.link_opened) WriteOpening(report.opening, json);
  if (report.repair_run) WriteRepair(report.repair_plan, report.repair, json);
  json.EndObject();
  return json.text();
}

}  // namespace link_check
