#include "scheme_registration/registration_values.h"

#include <algorithm>

#include "scheme_registration/registry_entries.h"
#include "scheme_registration/scheme_names.h"

namespace scheme_registration {

// Written once, for any folder: the parent of the capabilities.
std::wstring ApplicationKey() {
  const std::wstring capabilities = launcher_proxy::kCapabilitiesKey;
  return capabilities.substr(0, capabilities.rfind(L'\\'));
}

std::wstring CommandFor(const std::wstring& proxy) { return L"\"" + proxy + L"\" \"%1\""; }

std::wstring CommandKeyOf(Part part) {
  std::wstring key;
  for (const RegistryEntry& entry : kRegistryEntries) {
    if (entry.part == part && entry.data == Data::kCommand) key = KeyOf(entry);
  }
  return key;
}

std::vector<RegistrationValue> ValuesOf(Part part, const std::wstring& proxy) {
  std::vector<RegistrationValue> values;
  for (const RegistryEntry& entry : kRegistryEntries) {
    if (entry.part == part) values.push_back({KeyOf(entry), entry.name, DataOf(entry, proxy)});
  }
  return values;
}

std::vector<std::wstring> KeysOf(Part part) {
  // Each entry's own keys, parents first, each once; reversed, every key comes before its parent.
  std::vector<std::wstring> keys;
  for (const RegistryEntry& entry : kRegistryEntries) {
    const std::wstring owned = OwnedKeyOf(entry);
    if (entry.part != part || owned.empty()) continue;
    const std::wstring key = KeyOf(entry);
    for (size_t end = owned.size();; end = std::min(key.find(L'\\', end + 1), key.size())) {
      std::wstring parent = key.substr(0, end);
      if (std::find(keys.begin(), keys.end(), parent) == keys.end()) keys.push_back(parent);
      if (end == key.size()) break;
    }
  }
  std::reverse(keys.begin(), keys.end());
  return keys;
}

}  // namespace scheme_registration
