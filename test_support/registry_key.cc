#include "test_support/registry_key.h"

#include "base/win/registry_key.h"
#include "base/win/registry_value.h"

namespace test_support {

bool RegistryKeyExists(HKEY root, const wchar_t* subkey, REGSAM view) {
  return base::win::RegistryKeyExists(root, subkey, view);
}

RegistryString ReadRegistryString(HKEY root, const std::wstring& path, const wchar_t* name,
                                  REGSAM view) {
  const base::win::RegistryValue value = base::win::ReadRegistryValueAt(root, path, view, name);
  return {value.status, value.type, base::win::StoredText(value)};
}

}  // namespace test_support
