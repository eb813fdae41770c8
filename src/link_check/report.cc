#include "link_check/report.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/win/ignoring_case.h"
#include "link_check/advice.h"
#include "link_check/console_output.h"
#include "link_check/launcher_verdicts.h"
#include "link_check/log_verdicts.h"
#include "link_check/opening_verdicts.h"
#include "link_check/report_file.h"
#include "link_check/scheme_verdicts.h"
#include "link_check/text_escape.h"
#include "link_check/version.h"
#include "link_check/windows_answer.h"

namespace link_check {
namespace {

void Append(Findings& to, const Findings& from) { to.insert(to.end(), from.begin(), from.end()); }

bool SamePath(const std::wstring& a, const std::wstring& b) {
  return base::win::EqualIgnoringCase(a, b);
}

// The proxy links reach by Windows' answer, else the one installed in a place the proxy looks.
std::wstring ProxyInUse(const WindowsAnswer& answer, const std::wstring& installed_proxy) {
  if (answer.has_command && answer.program.exists && IsProxy(answer.program)) {
    return answer.parsed.program;
  }
  return installed_proxy;
}

InstallationWay FindWay(const SchemeFacts& scheme, const WindowsAnswer& answer,
                        const std::wstring& installed_proxy) {
  const std::wstring proxy = ProxyInUse(answer, installed_proxy);
  const bool per_user = !proxy.empty() && HasUsableCommand(scheme.user) &&
                        SamePath(scheme.user.parsed.program, proxy);
  return FindInstallationWay(proxy, per_user, !RepairMarkProxy(scheme.user).empty());
}

bool HasProblemOn(const Findings& findings, const std::wstring& key) {
  for (const Finding& finding : findings) {
    if (finding.verdict == Verdict::kProblem && finding.key == key) return true;
  }
  return false;
}

std::wstring Count(size_t n, const wchar_t* one, const wchar_t* many) {
  return std::to_wstring(n) + L" " + (n == 1 ? one : many);
}

}  // namespace

Report MakeReport(const Options& options) {
  Report report;
  report.scheme = ReadSchemeFacts();
  report.launcher = ReadLauncherFacts();
  report.log = ReadLogFacts();
  const WindowsAnswer answer = WindowsView(report.scheme);
  const std::wstring installed_proxy = FindInstalledProxy(report.launcher);
  report.way = FindWay(report.scheme, answer, installed_proxy);
  report.diagnosis = DiagnoseScheme(report.scheme, answer, installed_proxy, report.way);
  Findings& findings = report.diagnosis.findings;
  Append(findings, LauncherVerdicts(report.launcher, report.way));
  Append(findings, LogVerdicts(report.log));
  if (options.open) {
    report.link_opened = true;
    report.opening = OpenLink(options.link);
    Append(findings, OpeningVerdicts(report.opening));
  }
  report.repair_preview = PlanRepair(report.diagnosis, options.take_over);
  report.next_step = NextStep(findings, report.repair_preview, false);
  return report;
}

Report MakeRepairReport(const Options& options) {
  // The plan is the one the diagnosis before it worked out, and that its next step counted.
  const Report before = MakeReport(options);
  const RepairPlan& plan = before.repair_preview;
  const RepairOutcome outcome = ApplyRepair(plan);
  Report after = MakeReport(options);
  after.repair_run = true;
  after.repair_plan = plan;
  after.repair = outcome;
  Findings findings = RepairVerdicts(plan, outcome);
  Append(findings, after.diagnosis.findings);
  after.diagnosis.findings = findings;
  after.next_step = NextStep(after.diagnosis.findings, after.repair_preview, true);
  return after;
}

std::wstring NextStep(const Findings& findings, const RepairPlan& preview, bool repair_run) {
  std::vector<std::wstring> changed;
  for (const RepairStep& step : preview.steps) {
    for (const std::wstring& key : KeysChangedBy(step)) changed.push_back(key);
  }
  std::vector<const Finding*> mended;
  std::vector<const Finding*> rest;
  for (const Finding& finding : findings) {
    if (finding.verdict != Verdict::kProblem) continue;
    const bool mends = !finding.key.empty() &&
                       std::find(changed.begin(), changed.end(), finding.key) != changed.end();
    (mends && !repair_run ? mended : rest).push_back(&finding);
  }
  const size_t problems = mended.size() + rest.size();
  if (problems == 0) {
    return L"Nothing to do: tarnvale: links open in the proxy, and it finds the launcher.";
  }
  if (mended.empty()) return L"Next: " + rest.front()->action;
  std::wstring text = std::wstring(L"Run ") + kRepairCommand + L": it mends ";
  if (rest.empty()) {
    return text + (problems == 1 ? std::wstring(L"the problem.")
                                 : L"all " + std::to_wstring(problems) + L" problems.");
  }
  // The rest in the report's order: the first is what to do after the repair.
  text += std::to_wstring(mended.size()) + L" of the " + std::to_wstring(problems) +
          L" problems; " +
          (rest.size() == 1 ? std::wstring(L"the other needs this: ")
                            : L"for the other " + std::to_wstring(rest.size()) + L", first: ");
  return text + rest.front()->action;
}

std::wstring TextReport(const Report& report) {
  std::wstring text = std::wstring(L"Tarnvale link check ") + kLinkCheckVersion +
                      L": what opens tarnvale: links here, and which launcher they start\n\n";
  const Findings& findings = report.diagnosis.findings;
  // Each piece of advice once, in the order the lines first need it.
  std::vector<std::wstring> advice;
  // What a left-out "ok" line explains (where Windows' answer comes from) goes under the first
  // problem of its key instead.
  std::vector<std::pair<std::wstring, std::wstring>> moved;
  const auto overridden = [&](const Finding& finding) {
    return finding.verdict == Verdict::kOk && !finding.key.empty() &&
           HasProblemOn(findings, finding.key);
  };
  for (const Finding& finding : findings) {
    if (!overridden(finding)) continue;
    for (const std::wstring& line : finding.details) moved.emplace_back(finding.key, line);
  }
  for (const Finding& finding : findings) {
    if (overridden(finding)) continue;
    std::wstring verdict = AsciiToWide(VerdictName(finding.verdict));
    verdict.resize(8, L' ');
    text += verdict + AsciiToWide(finding.check.c_str()) +
            (finding.wine_only ? L" [Wine only]" : L"") + L": " + EscapeForText(finding.text);
    if (!finding.action.empty()) {
      size_t number = 0;
      while (number < advice.size() && advice[number] != finding.action) ++number;
      if (number == advice.size()) advice.push_back(finding.action);
      text += L" [" + std::to_wstring(number + 1) + L"]";
    }
    text += L"\n";
    std::vector<std::wstring> details = finding.details;
    if (finding.verdict == Verdict::kProblem) {
      for (auto& [key, line] : moved) {
        if (key != finding.key || line.empty()) continue;
        details.push_back(line);
        line.clear();  // Shown once.
      }
    }
    for (const std::wstring& line : details) {
      text += L"        | " + EscapeForText(line) + L"\n";
    }
  }
  if (!advice.empty()) {
    text += L"\nWhat to do:\n";
    for (size_t i = 0; i < advice.size(); ++i) {
      text += L"  [" + std::to_wstring(i + 1) + L"] " + EscapeForText(advice[i]) + L"\n";
    }
  }
  text += L"\n";
  const size_t problems = CountProblems(findings);
  text +=
      problems == 0 ? std::wstring(L"No problems.") : Count(problems, L"problem.", L"problems.");
  text += L"\n" + EscapeForText(report.next_step) + L"\n";
  return text;
}

bool SaveTextReport(const Report& report, const std::wstring& path, DWORD& error) {
  return WriteOutputFile(path, TextReportFileBytes(TextReport(report)), error);
}

}  // namespace link_check
