#ifndef LINK_CHECK_PLAYER_PAGE_H_
#define LINK_CHECK_PLAYER_PAGE_H_

#include <string>

#include "link_check/finding.h"

namespace link_check {

// What the players' window says about one run's findings, in words for someone who has never
// seen the registry: the engineer's report stays in the saved file.
struct PlayerPage {
  bool problems_found = false;
  std::wstring verdict;   // One sentence: will links start the game here or not.
  std::wstring problems;  // The problems in plain words, one line each, and what the buttons do.
};

// The page for |findings|. A check's problem reads as its plain sentence (several problems that
// come to the same sentence read once); a check the program does not know by name, as its own
// text. The repair's own line is not among them: the window shows it as the repair's result.
PlayerPage MakePlayerPage(const Findings& findings);

// The repair's result for a player, from its line (repair.result) and the undo file it saved;
// empty when |findings| holds no repair line.
std::wstring PlayerRepairResult(const Findings& findings, const std::wstring& undo_file);

}  // namespace link_check

#endif  // LINK_CHECK_PLAYER_PAGE_H_
