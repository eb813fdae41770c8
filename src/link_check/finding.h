#ifndef LINK_CHECK_FINDING_H_
#define LINK_CHECK_FINDING_H_

#include <cstddef>
#include <string>
#include <vector>

namespace link_check {

// ok: as it should be. problem: a reason why a link does not open, or would open the wrong
// launcher; it always says what to do. note: worth knowing, not a fault.
enum class Verdict { kOk, kProblem, kNote };

// One verdict line. |check| is a stable name ("scheme.command"), the same in text and JSON.
struct Finding {
  std::string check;
  Verdict verdict = Verdict::kNote;
  std::wstring text;
  std::wstring action;                // What to do; always set for a problem, optional for a note.
  std::vector<std::wstring> details;  // Lines quoted as they are, such as the log's.
  // The registry key the line is about, as reports show it ("HKCU\Software\Classes\tarnvale");
  // empty when it is about no key. A repair step names the keys it changes the same way.
  std::wstring key;
  bool wine_only = false;  // A fact of Wine alone, which Windows does not have.
};

using Findings = std::vector<Finding>;

inline const char* VerdictName(Verdict verdict) {
  switch (verdict) {
    case Verdict::kOk: return "ok";
    case Verdict::kProblem: return "problem";
    case Verdict::kNote: return "note";
  }
  return "note";
}

// One of the program's own ASCII names (a check's, a verdict's) as wide text.
inline std::wstring AsciiToWide(const char* text) {
  return std::wstring(text, text + std::char_traits<char>::length(text));
}

inline size_t CountProblems(const Findings& findings) {
  size_t problems = 0;
  for (const Finding& finding : findings) {
    if (finding.verdict == Verdict::kProblem) ++problems;
  }
  return problems;
}

}  // namespace link_check

#endif  // LINK_CHECK_FINDING_H_
