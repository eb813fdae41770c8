#include <windows.h>

#include <string>

#include "gtest/gtest.h"
#include "launcher_proxy/running_process_lookup.h"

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
  for (const auto& c : kCases) EXPECT_EQ(ToLowerCopy(c.text), c.lowered);
}

TEST(FindProcessIdByNameTest, MatchesWholeNamesInAnyLetterCase) {
  // This test program is itself a running process with a known name.
  EXPECT_EQ(FindProcessIdByName(L"process_name_test.exe"), ::GetCurrentProcessId());
  EXPECT_EQ(FindProcessIdByName(L"PROCESS_NAME_TEST.EXE"), ::GetCurrentProcessId());
  EXPECT_EQ(FindProcessIdByName(L"name_test.exe"), 0u);
  EXPECT_EQ(FindProcessIdByName(L"process_name_test.ex"), 0u);
  EXPECT_EQ(FindProcessIdByName(L""), 0u);
}

}  // namespace
