#ifndef LINK_CHECK_REPAIR_H_
#define LINK_CHECK_REPAIR_H_

#include <string>
#include <vector>

#include "link_check/finding.h"
#include "link_check/launcher_facts.h"
#include "link_check/scheme_facts.h"
#include "scheme_registration/scheme_names.h"

namespace link_check {

// What --repair may mend, for the user who runs it: only keys under HKEY_CURRENT_USER, never
// HKLM, never with elevation.

// The proxy's file name, as every way to ship installs it.
using launcher_proxy::kProxyFileName;

struct RepairStep {
  enum class Kind {
    kDeleteKey,        // |key| under HKCU, with everything below it.
    kRegisterPerUser,  // The per-user registration of |proxy|, as the per-user .reg writes it.
    kRemovePerUser,    // That registration removed whole (an earlier repair's, now stale).
  };
  Kind kind = Kind::kDeleteKey;
  std::wstring key;
  std::wstring proxy;
  std::wstring why;  // For the report: what is wrong and what the step does.
};

// The keys |step| changes, as reports show them ("HKCU\Software\Classes\tarnvale"): the keys the
// findings name, so that a finding on one of them is one the step mends.
std::vector<std::wstring> KeysChangedBy(const RepairStep& step);

struct RepairPlan {
  std::vector<RepairStep> steps;
  std::vector<std::wstring> left_alone;  // What is wrong but not this user's to mend, and why.
};

// A proxy that is installed in the folder of one of the three places (beside the running
// Tarnvale.exe, in the recorded folder, in Program Files), checked by its version resource;
// empty when there is none.
std::wstring FindInstalledProxy(const LauncherFacts& launcher);

// The steps that mend what these facts show, in order. Nothing that works is changed; nothing
// that names another existing program, unless |take_over|.
RepairPlan PlanRepair(const SchemeFacts& scheme, const LauncherFacts& launcher, bool take_over);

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
