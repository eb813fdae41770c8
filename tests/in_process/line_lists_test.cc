// The comparison of lists of lines that the tests report their failures with: a failure names the
// first missing and the first unexpected line, and shows a long line cut short.
#include "test_support/line_lists.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace test_support {
namespace {

using Lines = std::vector<std::string>;

TEST(LineListsTest, FailureNamesTheFirstMissingAndTheFirstUnexpectedLine) {
  const std::string long_line(3000, 'x');
  const struct {
    const char* row;
    Lines actual;
    Lines expected;
    bool in_order;
    bool same;
    std::vector<std::string> message_holds;
  } kCases[] = {
      {"equal", {"a", "b"}, {"a", "b"}, true, true, {}},
      {"one missing", {"a", "c"}, {"a", "b", "c"}, true, false,
       {"2 lines, expected 3", "first missing line (expected line 2): \"b\""}},
      {"one torn", {"a", "b\r\n", "c"}, {"a", "b", "c"}, true, false,
       {"first missing line (expected line 2): \"b\"",
        "first unexpected line (line 2): \"b\\x0d\\x0a\""}},
      {"a line twice", {"a", "a"}, {"a"}, true, false, {"first unexpected line (line 2): \"a\""}},
      {"another order", {"b", "a"}, {"a", "b"}, true, false,
       {"in another order: line 1 is \"b\", expected \"a\""}},
      {"another order, any order taken", {"b", "a"}, {"a", "b"}, false, true, {}},
      {"a long line", {long_line}, {}, true, false,
       {"\"" + std::string(100, 'x') + "\"... (3000 characters)"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.row);
    const ::testing::AssertionResult result =
        c.in_order ? SameLines(c.actual, c.expected) : SameLinesInAnyOrder(c.actual, c.expected);
    EXPECT_EQ(static_cast<bool>(result), c.same) << result.message();
    for (const std::string& part : c.message_holds) {
      EXPECT_NE(std::string(result.message()).find(part), std::string::npos)
          << "message: " << result.message() << "\nlacks: " << part;
    }
  }
}

TEST(LineListsTest, WideLinesShowTextBeyondAsciiEscaped) {
  const ::testing::AssertionResult result =
      SameLines(std::vector<std::wstring>{L"\u00c4"}, std::vector<std::wstring>{L"A"});
  EXPECT_FALSE(result);
  EXPECT_NE(std::string(result.message()).find("\"\\u00c4\""), std::string::npos)
      << result.message();
}

}  // namespace
}  // namespace test_support
