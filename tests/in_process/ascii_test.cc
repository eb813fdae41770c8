// ASCII lower-casing, by which file names are compared.
#include "base/ascii.h"

#include <string>

#include "gtest/gtest.h"

namespace base {
namespace {

TEST(ToLowerCopyTest, LowersOnlyAsciiCapitals) {
  const struct {
    std::wstring text;
    std::wstring lowered;
  } kCases[] = {
      {L"Tarnvale.EXE", L"tarnvale.exe"},
      {L"@AZ[`az{", L"@az[`az{"},  // The neighbours of A-Z stay.
      {L"\u00c0\u00c4\u03a9\u0130\u212a", L"\u00c0\u00c4\u03a9\u0130\u212a"},
      {L"\U0001F600X", L"\U0001F600x"},
      {L"", L""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ToLowerCopy(c.text), c.lowered) << c.text;
  }
}

}  // namespace
}  // namespace base
