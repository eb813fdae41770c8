#include "test_support/binary_folder.h"

#include <windows.h>

namespace test_support {

std::wstring BinaryFolder() {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::wstring own_path(path);
  return own_path.substr(0, own_path.find_last_of(L'\\') + 1);
}

}  // namespace test_support
