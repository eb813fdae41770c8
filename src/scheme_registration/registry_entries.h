#ifndef SCHEME_REGISTRATION_REGISTRY_ENTRIES_H_
#define SCHEME_REGISTRATION_REGISTRY_ENTRIES_H_

#include <string>
#include <vector>

#include "scheme_registration/registration_values.h"
#include "scheme_registration/scheme_names.h"

// What the registration writes, one row per value: the one list that the installers' DLL, the
// link check's repair, the benchmark and the per-user .reg files (generated at build time) all
// write, check and remove. Plain C++ without Windows headers, so that the build's host compiler
// builds the .reg files' generator from it too.
namespace scheme_registration {

// Keys that other programs share: no part creates or removes them.
inline constexpr wchar_t kClassesKey[] = L"Software\\Classes";
inline constexpr wchar_t kSoftwareKey[] = L"Software";

enum class ValueType { kString };  // REG_SZ.

// What a value holds: a fixed text, or something built from the proxy's full path.
enum class Data {
  kText,     // RegistryEntry::text.
  kIcon,     // "<proxy>",0: the proxy's first icon.
  kCommand,  // "<proxy>" "%1" (CommandFor).
};

struct RegistryEntry {
  Part part;
  // The key, relative to the place's root: |key|, or |key|\|subkey| when |subkey| is set.
  const wchar_t* key;
  const wchar_t* subkey;
  const wchar_t* name;  // Empty: the key's default value.
  ValueType type;
  Data data;
  const wchar_t* text;  // For Data::kText.
  // The deepest key of the path that others share: the keys below it are the part's own, made
  // by it and removed with it; equal to the key itself, the part only adds a value to it.
  const wchar_t* shared;
};

// In the order written. Each part's command is its last row, so that it is written once all else
// is in place and, going backwards, removed first.
inline constexpr RegistryEntry kRegistryEntries[] = {
    {Part::kScheme, launcher_proxy::kSchemeKey, nullptr, L"", ValueType::kString, Data::kText,
     launcher_proxy::kSchemeDescription, kClassesKey},
    {Part::kScheme, launcher_proxy::kSchemeKey, nullptr, launcher_proxy::kUrlProtocolValue,
     ValueType::kString, Data::kText, L"", kClassesKey},
    {Part::kScheme, launcher_proxy::kSchemeKey, launcher_proxy::kIconSubkey, L"",
     ValueType::kString, Data::kIcon, nullptr, kClassesKey},
    {Part::kScheme, launcher_proxy::kSchemeKey, launcher_proxy::kCommandSubkey, L"",
     ValueType::kString, Data::kCommand, nullptr, kClassesKey},

    {Part::kSettings, launcher_proxy::kProgIdKey, nullptr, L"", ValueType::kString, Data::kText,
     launcher_proxy::kProgIdDescription, kClassesKey},
    {Part::kSettings, launcher_proxy::kCapabilitiesKey, nullptr, L"ApplicationName",
     ValueType::kString, Data::kText, launcher_proxy::kApplicationName, kSoftwareKey},
    {Part::kSettings, launcher_proxy::kCapabilitiesKey, nullptr, L"ApplicationDescription",
     ValueType::kString, Data::kText, launcher_proxy::kApplicationDescription, kSoftwareKey},
    {Part::kSettings, launcher_proxy::kCapabilitiesKey, launcher_proxy::kUrlAssociationsSubkey,
     launcher_proxy::kSchemeName, ValueType::kString, Data::kText, launcher_proxy::kProgId,
     kSoftwareKey},
    {Part::kSettings, launcher_proxy::kRegisteredApplicationsKey, nullptr,
     launcher_proxy::kRegisteredApplicationValue, ValueType::kString, Data::kText,
     launcher_proxy::kCapabilitiesKey, launcher_proxy::kRegisteredApplicationsKey},
    {Part::kSettings, launcher_proxy::kProgIdKey, launcher_proxy::kIconSubkey, L"",
     ValueType::kString, Data::kIcon, nullptr, kClassesKey},
    {Part::kSettings, launcher_proxy::kProgIdKey, launcher_proxy::kCommandSubkey, L"",
     ValueType::kString, Data::kCommand, nullptr, kClassesKey},
};

// |entry|'s key, relative to the place's root.
std::wstring KeyOf(const RegistryEntry& entry);

// What |entry| holds for |proxy|.
std::wstring DataOf(const RegistryEntry& entry, const std::wstring& proxy);

// The key of |entry| that it owns whole (the first below RegistryEntry::shared), or empty when
// it only adds a value to a shared key.
std::wstring OwnedKeyOf(const RegistryEntry& entry);

// The keys |part| owns whole, each once, in the order its entries first name them: what a
// removal that takes keys and all (the per-user remove file, a repair) deletes.
std::vector<std::wstring> OwnedKeysOf(Part part);

}  // namespace scheme_registration

#endif  // SCHEME_REGISTRATION_REGISTRY_ENTRIES_H_
