#include "base/win/environment_expansion.h"

#include <windows.h>

#include <utility>

namespace base {
namespace win {

bool ExpandEnvironment(const std::wstring& text, std::wstring& expanded) {
  // The size asked for first can be too small if the environment changes meanwhile: asked again.
  DWORD needed = ::ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
  for (int attempt = 0; attempt < 3 && needed != 0; ++attempt) {
    std::wstring buffer(needed, L'\0');
    const DWORD written = ::ExpandEnvironmentStringsW(text.c_str(), &buffer[0], needed);
    if (written == 0) return false;
    if (written <= needed) {
      buffer.resize(written - 1);  // The count includes the terminator.
      expanded = std::move(buffer);
      return true;
    }
    needed = written;
  }
  return false;
}

}  // namespace win
}  // namespace base
