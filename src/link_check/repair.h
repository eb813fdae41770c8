#ifndef LINK_CHECK_REPAIR_H_
#define LINK_CHECK_REPAIR_H_

#include <string>
#include <vector>

#include "link_check/diagnosis.h"
#include "link_check/finding.h"
#include "link_check/launcher_facts.h"
#include "link_check/repair_step.h"
#include "scheme_registration/scheme_names.h"

namespace link_check {

// What --repair may mend, for the user who runs it: only keys under HKEY_CURRENT_USER, never
// HKLM, never with elevation.

// The proxy's file name, as every way to ship installs it.
using launcher_proxy::kProxyFileName;

struct RepairPlan {
  std::vector<RepairStep> steps;
  std::vector<std::wstring> left_alone;  // What is wrong but not this user's to mend, and why.
};

// A proxy that is installed in the folder of one of the three places (beside the running
// Tarnvale.exe, in the recorded folder, in Program Files), checked by its version resource;
// empty when there is none.
std::wstring FindInstalledProxy(const LauncherFacts& launcher);

// The plan: the steps of the diagnosis' remedies, in order, and what they leave alone; a key of
// another program is changed only with |take_over|. It decides nothing the diagnosis did not.
RepairPlan PlanRepair(const Diagnosis& diagnosis, bool take_over);

struct RepairOutcome {
  bool attempted = false;  // There was something to change.
  std::wstring undo_file;  // Where the undo file was saved; empty when none was.
  bool applied = false;    // Every step was made.
  std::wstring failure;    // What failed, when something did.
  bool restored = false;   // After a failure: the saved state was put back.
};

// Saves the undo file under %LOCALAPPDATA%\tarnvale\ first (nothing is changed when that fails),
// then makes the steps; at the first that fails, puts back what the undo file holds.
RepairOutcome ApplyRepair(const RepairPlan& plan);

// The repair's own verdict line, repair.result: what was mended, what was left alone, and the
// undo file.
Findings RepairVerdicts(const RepairPlan& plan, const RepairOutcome& outcome);

}  // namespace link_check

#endif  // LINK_CHECK_REPAIR_H_
