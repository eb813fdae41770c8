#include "base/file.h"

#include <memory>
#include <string>

#include "gtest/gtest.h"

namespace {

struct SplitCase {
  std::wstring path;
  std::wstring folder;
  std::wstring name;
  std::wstring extension;
};

TEST(FileTest, SplitsPathsIntoFolderNameAndExtension) {
  const SplitCase kCases[] = {
      {L"C:\\Games\\Tarnvale\\Tarnvale.exe", L"C:\\Games\\Tarnvale\\", L"Tarnvale", L".exe"},
      {L"", L"", L"", L""},
      {L"C:\\Games\\README", L"C:\\Games\\", L"README", L""},
      {L"C:\\a.b\\c", L"C:\\a.b\\", L"c", L""},  // A dot in a folder is not an extension.
      {L"C:Tarnvale.exe", L"C:", L"Tarnvale", L".exe"},
      {L"C:/Games/Tarnvale/Tarnvale.exe", L"C:/Games/Tarnvale/", L"Tarnvale", L".exe"},
      {L"C:\\Games/mixed\\x.exe", L"C:\\Games/mixed\\", L"x", L".exe"},
      {L"\\\\server\\share\\Tarnvale.exe", L"\\\\server\\share\\", L"Tarnvale", L".exe"},
      {L"C:\\x\\archive.tar.gz", L"C:\\x\\", L"archive.tar", L".gz"},
      {L"C:\\Games\\Tarnvale\\", L"C:\\Games\\Tarnvale\\", L"", L""},
      {L"C:\\x\\.profile", L"C:\\x\\", L"", L".profile"},
      {L"7:\\odd\\drive.exe", L"7:\\odd\\", L"drive", L".exe"},  // Any character before ':'.
      {L"relative\\dir\\file.txt", L"relative\\dir\\", L"file", L".txt"},
  };
  for (const SplitCase& c : kCases) {
    const base::File file(c.path.c_str());
    EXPECT_EQ(file.path(), c.path);
    EXPECT_EQ(file.folder(), c.folder) << c.path;
    EXPECT_EQ(file.name(), c.name) << c.path;
    EXPECT_EQ(file.extension(), c.extension) << c.path;
  }
}

// With the UCRT or MSVC's runtime the splitter ends the process on this error unless a handler
// says otherwise, and base::File sets one. The mingw-w64 build's msvcrt.dll never sees that
// handler, and Wine's msvcrt only returns the error: so under Wine this checks the result, not
// the handler.
TEST(FileTest, ComponentTooLongForItsBufferLeavesEveryComponentEmpty) {
  const std::wstring kTooLong[] = {
      L"C:\\x\\file." + std::wstring(300, L'e'),        // extension buffer: 260
      L"C:\\x\\" + std::wstring(1100, L'n') + L".exe",  // name buffer: 1024
      L"C:\\" + std::wstring(1100, L'd') + L"\\f.exe",  // directory buffer: 1024
  };
  for (const std::wstring& path : kTooLong) {
    const auto file = std::make_shared<base::File>(path.c_str());
    EXPECT_EQ(file->path(), path);
    EXPECT_EQ(file->folder(), L"");
    EXPECT_EQ(file->name(), L"");
    EXPECT_EQ(file->extension(), L"");
  }
}

}  // namespace
