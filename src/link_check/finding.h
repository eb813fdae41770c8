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
};

using Findings = std::vector<Finding>;

const char* VerdictName(Verdict verdict);
// One of the program's own ASCII names (a check's, a verdict's) as wide text.
std::wstring AsciiToWide(const char* text);
size_t CountProblems(const Findings& findings);

}  // namespace link_check

#endif  // LINK_CHECK_FINDING_H_
