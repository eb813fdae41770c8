#include "link_check/player_page.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "link_check/text_escape.h"

namespace link_check {
namespace {

constexpr char kRepairCheck[] = "repair.result";

// Each check's problem for a player. The checks of one part of the chain share a sentence where a
// player could not tell them apart.
struct PlainProblem {
  const char* check;  // A check's name, or a prefix ending with '.' for all of a part.
  const wchar_t* words;
};

constexpr PlainProblem kPlainProblems[] = {
    {"scheme.registration", L"Windows does not know tarnvale: links on this computer."},
    {"scheme.per_user",
     L"A setting of your Windows account hides the game's own setting for tarnvale: links."},
    {"scheme.user_choice",
     L"Windows was told to open tarnvale: links with another program, or with one that is gone."},
    {"scheme.program", L"The program that Windows starts for tarnvale: links is missing."},
    {"scheme.settings", L"Windows' Default apps settings do not list the game's link helper."},
    {"scheme.", L"The setting that tells Windows what opens tarnvale: links is damaged."},
    {"launcher.", L"The game's launcher (TarnvaleLauncher.exe) cannot be found."},
    {"log.",
     L"Tarnvale links have failed on this computer before (the link helper's log says so)."},
    {"open.", L"The test link did not start the game."},
};

std::wstring PlainWords(const Finding& finding) {
  for (const PlainProblem& plain : kPlainProblems) {
    const size_t length = std::strlen(plain.check);
    const bool part = plain.check[length - 1] == '.';
    if (part ? finding.check.compare(0, length, plain.check) == 0 : finding.check == plain.check) {
      return plain.words;
    }
  }
  return EscapeForText(finding.text);
}

}  // namespace

PlayerPage MakePlayerPage(const Findings& findings) {
  std::vector<std::wstring> lines;
  for (const Finding& finding : findings) {
    if (finding.verdict != Verdict::kProblem || finding.check == kRepairCheck) continue;
    const std::wstring words = PlainWords(finding);
    if (std::find(lines.begin(), lines.end(), words) == lines.end()) lines.push_back(words);
  }
  PlayerPage page;
  if (lines.empty()) {
    page.verdict = L"Tarnvale links should start the game on this computer.";
    page.problems =
        L"Nothing wrong was found. If a link still does nothing, press Save report and send the "
        L"file to support.";
    return page;
  }
  page.problems_found = true;
  page.verdict = L"Tarnvale links will not start the game on this computer.";
  for (const std::wstring& line : lines) page.problems += L"\x2022 " + line + L"\n";
  page.problems +=
      L"\nRepair mends what it may for your Windows account only, and keeps an undo file. If "
      L"links still do not work, press Save report and send the file to support.";
  return page;
}

std::wstring PlayerRepairResult(const Findings& findings, const std::wstring& undo_file) {
  for (const Finding& finding : findings) {
    if (finding.check != kRepairCheck) continue;
    if (finding.verdict == Verdict::kProblem) {
      return L"The repair failed: " + EscapeForText(finding.text) +
             L" Press Save report and send the file to support.";
    }
    if (undo_file.empty()) {
      return L"Repair found nothing it may change for your Windows account; nothing was "
             L"changed.";
    }
    return L"Repaired for your Windows account. To undo it, double-click this file: " +
           EscapeForText(undo_file);
  }
  return std::wstring();
}

}  // namespace link_check
