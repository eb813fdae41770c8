// The rules every program here shares for paths and text (base/win/): what a full path is, names
// compared without regard to case, and a command's environment expanded.
#include <windows.h>

#include <string>

#include "base/win/environment_expansion.h"
#include "base/win/full_path.h"
#include "base/win/ignoring_case.h"
#include "gtest/gtest.h"

namespace base {
namespace win {
namespace {

TEST(FullPathTest, DriveAndRootOrTwoSeparatorsAndMore) {
  const struct {
    const wchar_t* path;
    bool full;
  } kCases[] = {
      {L"C:\\Games\\x.exe", true},
      {L"c:/Games/x.exe", true},
      {L"C:\\", true},
      {L"\\\\server\\share\\x.exe", true},
      {L"//server/share/x.exe", true},
      {L"\\\\?\\C:\\x.exe", true},
      {L"\\\\x", true},
      {L"\\\\", false},  // Two separators and nothing they lead to.
      {L"\\/", false},
      {L"C:", false},
      {L"C:x.exe", false},  // Relative to drive C's current directory.
      {L"1:\\x.exe", false},
      {L"\\Games\\x.exe", false},  // Relative to the current drive.
      {L"Games\\x.exe", false},
      {L"", false},
  };
  for (const auto& c : kCases) EXPECT_EQ(IsFullPath(c.path), c.full) << c.path;
}

TEST(EqualIgnoringCaseTest, OrdinalButForCase) {
  EXPECT_TRUE(EqualIgnoringCase(L"C:\\Games\\X.EXE", L"c:\\games\\x.exe"));
  EXPECT_TRUE(EqualIgnoringCase(L"\u00c4rger", L"\u00e4RGER")) << "beyond ASCII too";
  EXPECT_TRUE(EqualIgnoringCase(L"", L""));
  EXPECT_FALSE(EqualIgnoringCase(L"abc", L"abcd"));
  EXPECT_FALSE(EqualIgnoringCase(L"a\\b", L"a/b"));
  EXPECT_FALSE(EqualIgnoringCase(std::wstring(L"a\0b", 3), std::wstring(L"a\0c", 3)))
      << "compared to the end, past an embedded 0";
}

TEST(ExpandEnvironmentTest, ExpandsWhatIsSetAndKeepsTheRest) {
  ASSERT_TRUE(::SetEnvironmentVariableW(L"TARNVALE_EXPANSION_TEST", L"C:\\Games"));
  std::wstring expanded = L"unchanged";
  EXPECT_TRUE(ExpandEnvironment(L"\"%TARNVALE_EXPANSION_TEST%\\x.exe\" \"%1\"", expanded));
  EXPECT_EQ(expanded, L"\"C:\\Games\\x.exe\" \"%1\"");
  EXPECT_TRUE(ExpandEnvironment(L"%TARNVALE_EXPANSION_TEST_UNSET%", expanded));
  EXPECT_EQ(expanded, L"%TARNVALE_EXPANSION_TEST_UNSET%");
  EXPECT_TRUE(ExpandEnvironment(L"", expanded));
  EXPECT_EQ(expanded, L"");

  const std::wstring long_value(20000, L'v');
  ASSERT_TRUE(::SetEnvironmentVariableW(L"TARNVALE_EXPANSION_TEST", long_value.c_str()));
  EXPECT_TRUE(ExpandEnvironment(L"%TARNVALE_EXPANSION_TEST%!", expanded));
  EXPECT_EQ(expanded, long_value + L"!");
  ::SetEnvironmentVariableW(L"TARNVALE_EXPANSION_TEST", nullptr);
}

}  // namespace
}  // namespace win
}  // namespace base
