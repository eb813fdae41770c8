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

std::wstring AsciiToWide(const char* text) {
  return std::wstring(text, text + std::char_traits<char>::length(text));
}

size_t CountProblems(const Findings& findings) {
  size_t problems = 0;
  for (const Finding& finding : findings) {
    if (finding.verdict == Verdict::kProblem) ++problems;
  }
  return problems;
}

}  // namespace link_check
