#include "link_check/finding.h"

namespace link_check {

const char* VerdictName(Verdict verdict) {
  switch (verdict) {
    case Verdict::kOk: return "ok";
    case Verdict::kProblem: return "problem";
    case Verdict::kNote: return "note";
  }
  return "note";
}

bool HasProblem(const Findings& findings) {
  for (const Finding& finding : findings) {
    if (finding.verdict == Verdict::kProblem) return true;
  }
  return false;
}

}  // namespace link_check
