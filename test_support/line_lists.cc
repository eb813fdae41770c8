#include "test_support/line_lists.h"

#include <cstdio>
#include <map>

namespace test_support {
namespace {

const size_t kShownChars = 100;

// |line| quoted, with control characters and text beyond ASCII escaped, cut after kShownChars.
template <typename Char>
std::string Shown(const std::basic_string<Char>& line) {
  std::string shown = "\"";
  for (size_t i = 0; i < line.size() && i < kShownChars; ++i) {
    const unsigned long c = static_cast<unsigned long>(line[i]) &
                            (sizeof(Char) == 1 ? 0xFFul : 0xFFFFFFFFul);
    char escaped[16];
    if (c == '"' || c == '\\') {
      shown += '\\';
      shown += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      shown += static_cast<char>(c);
    } else {
      std::snprintf(escaped, sizeof(escaped), sizeof(Char) == 1 ? "\\x%02lx" : "\\u%04lx", c);
      shown += escaped;
    }
  }
  shown += "\"";
  if (line.size() > kShownChars) shown += "... (" + std::to_string(line.size()) + " characters)";
  return shown;
}

std::string LineCount(size_t count) {
  return std::to_string(count) + (count == 1 ? " line" : " lines");
}

// The first line of |lines| that |other| does not hold as often, taking each line of |other| only
// once; npos when there is none.
template <typename String>
size_t FirstUnmatched(const std::vector<String>& lines, const std::vector<String>& other) {
  std::map<String, size_t> available;
  for (const String& line : other) ++available[line];
  for (size_t i = 0; i < lines.size(); ++i) {
    size_t& count = available[lines[i]];
    if (count == 0) return i;
    --count;
  }
  return std::string::npos;
}

template <typename String>
::testing::AssertionResult Compare(const std::vector<String>& actual,
                                   const std::vector<String>& expected, bool in_order) {
  const size_t missing = FirstUnmatched(expected, actual);
  const size_t unexpected = FirstUnmatched(actual, expected);
  if (missing == std::string::npos && unexpected == std::string::npos) {
    if (!in_order || actual == expected) return ::testing::AssertionSuccess();
    size_t i = 0;
    while (actual[i] == expected[i]) ++i;
    return ::testing::AssertionFailure()
           << "the expected " << LineCount(expected.size()) << ", in another order: line " << i + 1
           << " is " << Shown(actual[i]) << ", expected " << Shown(expected[i]);
  }
  ::testing::AssertionResult result = ::testing::AssertionFailure();
  result << LineCount(actual.size()) << ", expected " << expected.size() << ".";
  if (missing != std::string::npos) {
    result << "\n  first missing line (expected line " << missing + 1
           << "): " << Shown(expected[missing]);
  }
  if (unexpected != std::string::npos) {
    result << "\n  first unexpected line (line " << unexpected + 1
           << "): " << Shown(actual[unexpected]);
  }
  return result;
}

}  // namespace

::testing::AssertionResult SameLines(const std::vector<std::string>& actual,
                                     const std::vector<std::string>& expected) {
  return Compare(actual, expected, /*in_order=*/true);
}

::testing::AssertionResult SameLines(const std::vector<std::wstring>& actual,
                                     const std::vector<std::wstring>& expected) {
  return Compare(actual, expected, /*in_order=*/true);
}

::testing::AssertionResult SameLinesInAnyOrder(const std::vector<std::string>& actual,
                                               const std::vector<std::string>& expected) {
  return Compare(actual, expected, /*in_order=*/false);
}

}  // namespace test_support
