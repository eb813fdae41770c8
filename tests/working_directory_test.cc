#include <string>

#include "gtest/gtest.h"
#include "launcher_proxy/launch.h"

namespace {

TEST(WorkingDirectoryTest, IsTheLauncherFolder) {
  const struct {
    const wchar_t* launcher;
    const wchar_t* folder;
  } kCases[] = {
      {L"C:\\Games\\Tarnvale\\TarnvaleLauncher.exe", L"C:\\Games\\Tarnvale"},
      {L"C:\\TarnvaleLauncher.exe", L"C:\\"},  // A drive root keeps its backslash.
      {L"\\\\server\\share\\TarnvaleLauncher.exe", L"\\\\server\\share"},
      // Forward slashes name the same folder; left alone, the folder would be cut to "C:".
      {L"C:/Games/Tarnvale/TarnvaleLauncher.exe", L"C:\\Games\\Tarnvale"},
      {L"C:\\Games/Tarnvale/TarnvaleLauncher.exe", L"C:\\Games\\Tarnvale"},
  };
  for (const auto& c : kCases) EXPECT_EQ(WorkingDirectoryFor(c.launcher), c.folder);
}

}  // namespace
