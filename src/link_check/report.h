#ifndef LINK_CHECK_REPORT_H_
#define LINK_CHECK_REPORT_H_

#include <windows.h>

#include <string>

#include "link_check/command_line.h"
#include "link_check/diagnosis.h"
#include "link_check/finding.h"
#include "link_check/installation_way.h"
#include "link_check/launcher_facts.h"
#include "link_check/link_opening.h"
#include "link_check/log_facts.h"
#include "link_check/repair.h"
#include "link_check/scheme_facts.h"

namespace link_check {

// Everything one run found, in the order it is reported.
struct Report {
  SchemeFacts scheme;
  LauncherFacts launcher;
  LogFacts log;
  bool link_opened = false;  // --open was given.
  LinkOpening opening;
  bool repair_run = false;  // --repair was given: the facts and findings are those after it.
  RepairPlan repair_plan;
  RepairOutcome repair;
  // Which way installed the proxy in use, which the advice names.
  InstallationWay way;
  // What --repair would change now, run or not (PlanRepair of |diagnosis|): what the next step
  // counts as its to mend.
  RepairPlan repair_preview;
  // Worked out once from the facts; everything the report shows or changes comes from it.
  Diagnosis diagnosis;
  std::wstring next_step;  // The report's last line: what to do next.
};

// The one-call API (the console's main and the players' window use it): MakeReport or
// MakeRepairReport, then TextReport, JsonReport (json_report.h) or SaveTextReport.
//
// Reads the facts, opens the link when asked (after everything else is read, so that the
// report shows the machine as the link found it) and adds the verdicts.
Report MakeReport(const Options& options);

// --repair: makes the report, applies its repair_preview (repair.h: what this user may mend),
// then reads the facts again; the report is the one after, led by the repair's own line,
// repair.result.
Report MakeRepairReport(const Options& options);

// For people, to read in one pass: one verdict line each (no "ok" for a fact that a problem on
// the same key overrides; a Wine-only fact marked), then each piece of advice once, numbered as
// the lines refer to it, the count, and the next step last.
std::wstring TextReport(const Report& report);

// The next step after these findings: --repair where it mends problems (and how many of them,
// from |preview|), then what the first problem it does not mend needs.
std::wstring NextStep(const Findings& findings, const RepairPlan& preview, bool repair_run);

// The text report saved for a ticket: UTF-8 with a byte-order mark (for Windows PowerShell 5.1
// and Notepad), replacing |path|. False, with the Windows error, when it cannot be written.
bool SaveTextReport(const Report& report, const std::wstring& path, DWORD& error);

}  // namespace link_check

#endif  // LINK_CHECK_REPORT_H_
