#include "scheme_registration/registration_values.h"

#include "scheme_registration/scheme_names.h"

namespace scheme_registration {
namespace {

using namespace launcher_proxy;  // NOLINT(google-build-using-namespace): the names' one home

std::wstring ClassKeyOf(Part part) { return part == Part::kScheme ? kSchemeKey : kProgIdKey; }

std::wstring Below(const std::wstring& key, const wchar_t* subkey) { return key + L"\\" + subkey; }

}  // namespace

// Written once, for any folder: the parent of the capabilities.
std::wstring ApplicationKey() {
  const std::wstring capabilities = kCapabilitiesKey;
  return capabilities.substr(0, capabilities.rfind(L'\\'));
}

std::wstring CommandFor(const std::wstring& proxy) { return L"\"" + proxy + L"\" \"%1\""; }

std::wstring CommandKeyOf(Part part) { return Below(ClassKeyOf(part), kCommandSubkey); }

std::vector<RegistrationValue> ValuesOf(Part part, const std::wstring& proxy) {
  const std::wstring class_key = ClassKeyOf(part);
  const std::wstring icon = L"\"" + proxy + L"\",0";
  std::vector<RegistrationValue> values;
  if (part == Part::kScheme) {
    values.push_back({class_key, L"", kSchemeDescription});
    values.push_back({class_key, kUrlProtocolValue, L""});
  } else {
    values.push_back({class_key, L"", kProgIdDescription});
    values.push_back({kCapabilitiesKey, L"ApplicationName", kApplicationName});
    values.push_back({kCapabilitiesKey, L"ApplicationDescription", kApplicationDescription});
    values.push_back({Below(kCapabilitiesKey, kUrlAssociationsSubkey), kSchemeName, kProgId});
    values.push_back({kRegisteredApplicationsKey, kRegisteredApplicationValue, kCapabilitiesKey});
  }
  values.push_back({Below(class_key, kIconSubkey), L"", icon});
  values.push_back({CommandKeyOf(part), L"", CommandFor(proxy)});
  return values;
}

std::vector<std::wstring> KeysOf(Part part) {
  const std::wstring class_key = ClassKeyOf(part);
  // The command's key and each of its parents up to the class key, then the icon's key.
  std::vector<std::wstring> keys;
  for (std::wstring key = CommandKeyOf(part); key.size() > class_key.size();
       key.resize(key.rfind(L'\\'))) {
    keys.push_back(key);
  }
  keys.push_back(Below(class_key, kIconSubkey));
  keys.push_back(class_key);
  if (part == Part::kSettings) {
    keys.push_back(Below(kCapabilitiesKey, kUrlAssociationsSubkey));
    keys.push_back(kCapabilitiesKey);
    keys.push_back(ApplicationKey());
  }
  return keys;
}

}  // namespace scheme_registration
