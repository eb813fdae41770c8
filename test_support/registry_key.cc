#include "test_support/registry_key.h"

#include "base/win/scoped_handle.h"

namespace test_support {

bool RegistryKeyExists(HKEY root, const wchar_t* subkey, REGSAM view) {
  base::win::ScopedRegistryKey key;
  return ::RegOpenKeyExW(root, subkey, 0, KEY_READ | view, key.Receive()) == ERROR_SUCCESS;
}

}  // namespace test_support
