#include "base/win/full_path.h"

namespace base {
namespace win {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsAsciiLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

}  // namespace

bool IsFullPath(const std::wstring& path) {
  if (path.size() < 3) return false;
  if (IsAsciiLetter(path[0]) && path[1] == L':' && IsSeparator(path[2])) return true;
  return IsSeparator(path[0]) && IsSeparator(path[1]);
}

}  // namespace win
}  // namespace base
