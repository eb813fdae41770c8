#include "test_support/registry_key.h"

#include "base/win/scoped_handle.h"
#include "link_check/registry_value.h"

namespace test_support {

bool RegistryKeyExists(HKEY root, const wchar_t* subkey, REGSAM view) {
  base::win::ScopedRegistryKey key;
  return ::RegOpenKeyExW(root, subkey, 0, KEY_READ | view, key.Receive()) == ERROR_SUCCESS;
}

RegistryString ReadRegistryString(HKEY root, const std::wstring& path, const wchar_t* name,
                                  REGSAM view) {
  const link_check::RegistryValue value = link_check::ReadRegistryValueAt(root, path, view, name);
  return {value.status, value.type, link_check::StoredText(value)};
}

}  // namespace test_support
