#include <windows.h>

#include <string>

#include "base/file.h"
#include "base/win/wine_detection.h"
#include "gtest/gtest.h"
#include "launcher_proxy/running_process_lookup.h"

namespace launcher_proxy {
namespace {

TEST(NamesMainApplicationTest, TakesTheFileNameWholeInAnyAsciiCase) {
  const struct {
    const wchar_t* image_path;
    bool names_it;
  } kCases[] = {
      {L"C:\\Games\\Tarnvale\\Tarnvale.exe", true},
      {L"C:\\Games\\Tarnvale\\TARNVALE.EXE", true},
      {L"C:\\Games\\Tarnvale\\tarnvale.exe", true},
      {L"\\\\server\\share\\Tarnvale.exe", true},
      {L"C:/Games/Tarnvale/Tarnvale.exe", true},
      // A process id reused by another program gives that program's path.
      {L"C:\\Windows\\System32\\notepad.exe", false},
      {L"C:\\Games\\Tarnvale.exe\\other.exe", false},  // Only a folder has the name.
      {L"C:\\Games\\Tarnvale.exe.exe", false},
      {L"C:\\Games\\MyTarnvale.exe", false},
      {L"C:\\Games\\Tarnvale2.exe", false},
      {L"C:\\Games\\Tarnvale", false},
      {L"C:\\Games\\Tarnvale.ex", false},
      {L"C:\\Games\\Tarnvale.exe ", false},
      {L"C:\\Games\\T\u0430rnvale.exe", false},  // A Cyrillic a.
      {L"C:\\Games\\TARNVALE.\u0395XE", false},  // A Greek capital epsilon.
      {L"", false},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(NamesMainApplication(base::File(c.image_path)), c.names_it) << c.image_path;
  }
}

TEST(FindProcessIdByNameTest, MatchesWholeNamesInAnyLetterCase) {
  // This test program is itself a running process with a known name.
  EXPECT_EQ(FindProcessIdByName(L"process_name_test.exe"), ::GetCurrentProcessId());
  EXPECT_EQ(FindProcessIdByName(L"PROCESS_NAME_TEST.EXE"), ::GetCurrentProcessId());
  EXPECT_EQ(FindProcessIdByName(L"name_test.exe"), 0u);
  EXPECT_EQ(FindProcessIdByName(L"process_name_test.ex"), 0u);
  EXPECT_EQ(FindProcessIdByName(L"process_name_test.exe.exe"), 0u);
}

// Windows names every process its snapshot lists (the idle process as "[System Process]"), so
// an empty name matches none. Wine lists a process that is still starting without a name (a
// clean run of the suite once got pid 496 here, a program another test was starting), so under
// Wine the empty name's answer depends on what else starts in the prefix: only Windows can show
// this case (.github/windows_tests.ps1).
TEST(FindProcessIdByNameTest, EmptyNameMatchesNoProcess) {
  if (base::win::RunningUnderWine()) {
    GTEST_SKIP() << "Wine lists a starting process without a name; Windows names every process";
  }
  EXPECT_EQ(FindProcessIdByName(L""), 0u);
}

}  // namespace
}  // namespace launcher_proxy
