#include "link_check/report.h"

#include "link_check/verdicts.h"

namespace link_check {
namespace {

void Append(Findings& to, const Findings& from) { to.insert(to.end(), from.begin(), from.end()); }

}  // namespace

Report MakeReport(const Options& options) {
  Report report;
  report.scheme = ReadSchemeFacts();
  report.launcher = ReadLauncherFacts();
  report.log = ReadLogFacts();
  Append(report.findings, SchemeVerdicts(report.scheme));
  Append(report.findings, LauncherVerdicts(report.launcher));
  Append(report.findings, LogVerdicts(report.log));
  if (options.open) {
    report.link_opened = true;
    report.opening = OpenLink(options.link);
    Append(report.findings, OpeningVerdicts(report.opening));
  }
  return report;
}

}  // namespace link_check
