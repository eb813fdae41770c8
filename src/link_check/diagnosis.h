#ifndef LINK_CHECK_DIAGNOSIS_H_
#define LINK_CHECK_DIAGNOSIS_H_

#include <optional>
#include <string>
#include <vector>

#include "link_check/finding.h"
#include "link_check/repair_step.h"
#include "link_check/windows_answer.h"

namespace link_check {

// What the diagnosis decided for one key this user may change: the step that mends it, or why it
// is left as it is.
struct Remedy {
  // The key, under HKEY_CURRENT_USER ("Software\Classes\tarnvale").
  std::wstring key;
  // What mends it; none: it stays as it is, for |left_alone|.
  std::optional<RepairStep> step;
  std::wstring left_alone;
  // Set where the key belongs to another program: only --take-over makes the step (or says
  // |left_alone|); without it, the key stays as it is for this reason.
  std::wstring unless_taken_over;
};

// Everything a run concluded, worked out once from the facts: Windows' own answer, the verdict
// lines in the order they are reported (each naming the registry key it is about), and what
// mends each key, in the order a repair takes them. The text report, the JSON, the players'
// window and the repair's plan all read this; none decides again from the facts.
struct Diagnosis {
  WindowsAnswer answer;
  Findings findings;
  std::vector<Remedy> remedies;
};

}  // namespace link_check

#endif  // LINK_CHECK_DIAGNOSIS_H_
