#ifndef BASE_WIN_FULL_PATH_H_
#define BASE_WIN_FULL_PATH_H_

#include <string>

namespace base {
namespace win {

// Whether |path| is full, not relative to a current directory or drive: "X:\..." (a drive
// letter, its colon and a separator), or "\\" or "//" followed by at least one more unit (a UNC
// share, or a device path such as "\\?\..."). "\" or "/" alone counts as a separator. The one
// rule of what a full path is, for every program here.
bool IsFullPath(const std::wstring& path);

}  // namespace win
}  // namespace base

#endif  // BASE_WIN_FULL_PATH_H_
