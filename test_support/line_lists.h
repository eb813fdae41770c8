#ifndef TEST_SUPPORT_LINE_LISTS_H_
#define TEST_SUPPORT_LINE_LISTS_H_

#include <string>
#include <vector>

#include "gtest/gtest.h"

// Comparisons of lists of lines (the log's lines, the argument vectors of the launcher's report,
// the calls a trace shows) whose failure names the first missing and the first unexpected line
// instead of printing both lists whole; long lines are shown cut short, with their length.
namespace test_support {

// |actual| holds exactly the lines of |expected|, in the same order.
::testing::AssertionResult SameLines(const std::vector<std::string>& actual,
                                     const std::vector<std::string>& expected);
::testing::AssertionResult SameLines(const std::vector<std::wstring>& actual,
                                     const std::vector<std::wstring>& expected);

// |actual| holds the lines of |expected|, each as often, in any order.
::testing::AssertionResult SameLinesInAnyOrder(const std::vector<std::string>& actual,
                                               const std::vector<std::string>& expected);

}  // namespace test_support

#endif  // TEST_SUPPORT_LINE_LISTS_H_
