#include "scheme_registration/registry_entries.h"

#include <algorithm>

namespace scheme_registration {

std::wstring KeyOf(const RegistryEntry& entry) {
  std::wstring key = entry.key;
  if (entry.subkey != nullptr) key += std::wstring(L"\\") + entry.subkey;
  return key;
}

std::wstring DataOf(const RegistryEntry& entry, const std::wstring& proxy) {
  switch (entry.data) {
    case Data::kIcon: return L"\"" + proxy + L"\",0";
    case Data::kCommand: return CommandFor(proxy);
    case Data::kText: break;
  }
  return entry.text;
}

std::wstring OwnedKeyOf(const RegistryEntry& entry) {
  const std::wstring key = KeyOf(entry);
  const std::wstring shared = entry.shared;
  if (key.size() <= shared.size()) return std::wstring();
  const size_t end = key.find(L'\\', shared.size() + 1);
  return key.substr(0, end);
}

std::vector<std::wstring> OwnedKeysOf(Part part) {
  std::vector<std::wstring> keys;
  for (const RegistryEntry& entry : kRegistryEntries) {
    const std::wstring owned = OwnedKeyOf(entry);
    if (entry.part == part && !owned.empty() &&
        std::find(keys.begin(), keys.end(), owned) == keys.end()) {
      keys.push_back(owned);
    }
  }
  return keys;
}

}  // namespace scheme_registration
