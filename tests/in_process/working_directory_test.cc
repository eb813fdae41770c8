#include <windows.h>
#include <shlwapi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "launcher_proxy/launch.h"

namespace launcher_proxy {
namespace {

// The platform's own PathRemoveFileSpecW on |path| with forward slashes written as backslashes.
std::wstring PlatformFolderOf(const std::wstring& path) {
  std::vector<wchar_t> buffer(path.begin(), path.end());
  buffer.push_back(L'\0');
  std::replace(buffer.begin(), buffer.end(), L'/', L'\\');
  ::PathRemoveFileSpecW(buffer.data());
  return buffer.data();
}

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
      // A bare file name leaves nothing, or only the drive it is relative to.
      {L"TarnvaleLauncher.exe", L""},
      {L"C:TarnvaleLauncher.exe", L"C:"},
      {L"Games\\TarnvaleLauncher.exe", L"Games"},
      // The root of the current drive keeps its backslash; a UNC prefix is never cut into.
      {L"\\TarnvaleLauncher.exe", L"\\"},
      {L"\\\\server", L"\\\\"},
      {L"\\\\server\\share\\dir\\TarnvaleLauncher.exe", L"\\\\server\\share\\dir"},
      {L"\\\\?\\C:\\TarnvaleLauncher.exe", L"\\\\?\\C:\\"},
      // Nothing after the last backslash of a root: nothing to remove.
      {L"C:\\", L"C:\\"},
      {L"", L""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(WorkingDirectoryFor(c.launcher), c.folder) << "launcher: " << c.launcher;
    // The folder is taken without shlwapi; its result must still be the platform's.
    EXPECT_EQ(PlatformFolderOf(c.launcher), c.folder) << "launcher: " << c.launcher;
  }
}

}  // namespace
}  // namespace launcher_proxy
