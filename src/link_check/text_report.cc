#include "link_check/report.h"

#include "link_check/text_escape.h"
#include "link_check/version.h"

namespace link_check {

std::wstring TextReport(const Report& report) {
  std::wstring text = std::wstring(L"Tarnvale link check ") + kLinkCheckVersion +
                      L": what opens tarnvale: links here, and which launcher they start\n\n";
  for (const Finding& finding : report.findings) {
    std::wstring verdict = AsciiToWide(VerdictName(finding.verdict));
    verdict.resize(8, L' ');
    text +=
        verdict + AsciiToWide(finding.check.c_str()) + L": " + EscapeForText(finding.text) + L"\n";
    for (const std::wstring& line : finding.details) {
      text += L"        | " + EscapeForText(line) + L"\n";
    }
    if (!finding.action.empty()) {
      text += L"        what to do: " + EscapeForText(finding.action) + L"\n";
    }
  }
  text += L"\n";
  const size_t problems = CountProblems(report.findings);
  if (problems == 0) {
    text += L"No problems.\n";
  } else {
    text += std::to_wstring(problems) + (problems == 1 ? L" problem.\n" : L" problems.\n");
  }
  return text;
}

}  // namespace link_check
