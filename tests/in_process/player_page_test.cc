// What the link check's window says for given findings (link_check/player_page.h).
#include <string>

#include "base/utf.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "link_check/player_page.h"

namespace link_check {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Only the check's name and its text vary between problems, so differences in the page come from
// these two.
Finding Problem(const char* check, const std::wstring& text) {
  return {check, Verdict::kProblem, text, L"what to do", {}, L"", false};
}

// A note does not count as a problem: together with an ok finding it still gives the reassuring
// verdict.
TEST(PlayerPageTest, ProblemsReadOnceInPlainWords) {
  const Finding ok = {"scheme.command", Verdict::kOk, L"fine", L"", {}, L"", false};
  const Finding note = {"log.folder", Verdict::kNote, L"no log yet", L"", {}, L"", false};
  const PlayerPage intact = MakePlayerPage({ok, note});
  EXPECT_FALSE(intact.problems_found);
  EXPECT_THAT(intact.verdict, HasSubstr(L"should start the game"));

  // Two problems of the scheme's command read as one sentence; a check the window has no words
  // for reads as its own text, control characters escaped; the repair's line is the footer's.
  const PlayerPage broken = MakePlayerPage({
      Problem("scheme.url_protocol", L"no URL Protocol"),
      Problem("scheme.command", L"no command"),
      Problem("launcher.result", L"no launcher"),
      Problem("future.check", L"line\nbreak"),
      Problem("repair.result", L"the repair stopped"),
  });
  EXPECT_TRUE(broken.problems_found);
  EXPECT_THAT(broken.verdict, HasSubstr(L"will not start the game"));
  const std::wstring damaged = L"what opens tarnvale: links is damaged";
  const size_t first = broken.problems.find(damaged);
  // This has to stop the test on a miss: npos + 1 wraps to 0, and the search for a second
  // occurrence would then start from the beginning and find nothing, which looks like success.
  ASSERT_NE(first, std::wstring::npos) << base::WideToUtf8(broken.problems);
  EXPECT_EQ(broken.problems.find(damaged, first + 1), std::wstring::npos);
  EXPECT_THAT(broken.problems, HasSubstr(L"TarnvaleLauncher.exe"));
  EXPECT_THAT(broken.problems, HasSubstr(L"line\\nbreak"));
  // The line above looks for a backslash followed by the letter n, this one for a real line break.
  // Both are needed, since a page holding both forms would pass the first alone.
  EXPECT_THAT(broken.problems, Not(HasSubstr(L"line\nbreak")));
  EXPECT_THAT(broken.problems, Not(HasSubstr(L"the repair stopped")));
  // A check the window has its own sentence for loses its finding's text, unlike future.check
  // above.
  EXPECT_THAT(broken.problems, Not(HasSubstr(L"no command")));
}

// Without a repair.result finding there is nothing to say. A mended one is worded by the undo path
// passed beside it, and a failed one repeats the finding's own text and points to the report.
TEST(PlayerPageTest, RepairResultNamesTheUndoFileOrWhatFailed) {
  const std::wstring undo = L"C:\\Users\\p\\AppData\\Local\\tarnvale\\undo.reg";
  const Finding mended = {"repair.result", Verdict::kOk, L"Mended", L"", {}, L"", false};
  const Finding failed = Problem("repair.result", L"The repair did not start.");
  EXPECT_TRUE(PlayerRepairResult({}, undo).empty());
  EXPECT_THAT(PlayerRepairResult({mended}, undo), HasSubstr(L"double-click this file: " + undo));
  EXPECT_THAT(PlayerRepairResult({mended}, L""), HasSubstr(L"nothing was changed"));
  const std::wstring failure = PlayerRepairResult({failed}, L"");
  EXPECT_THAT(failure, HasSubstr(L"The repair did not start."));
  EXPECT_THAT(failure, HasSubstr(L"Save report"));
}

}  // namespace
}  // namespace link_check
