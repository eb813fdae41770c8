#include "test_support/test_scheme.h"

#include "base/utf.h"
#include "base/win/registry_key.h"
#include "gtest/gtest.h"
#include "scheme_registration/scheme_names.h"
#include "test_support/exact_registry_value.h"
#include "test_support/machine_state.h"
#include "test_support/registry_key.h"

namespace test_support {
namespace {

using launcher_proxy::kApplicationDescription;
using launcher_proxy::kApplicationName;
using launcher_proxy::kCapabilitiesKey;
using launcher_proxy::kCommandSubkey;
using launcher_proxy::kIconSubkey;
using launcher_proxy::kProgId;
using launcher_proxy::kProgIdDescription;
using launcher_proxy::kProgIdKey;
using launcher_proxy::kRegisteredApplicationsKey;
using launcher_proxy::kRegisteredApplicationValue;
using launcher_proxy::kSchemeDescription;
using launcher_proxy::kSchemeKey;
using launcher_proxy::kSchemeName;
using launcher_proxy::kUrlAssociationsSubkey;
using launcher_proxy::kUrlProtocolValue;
using base::WideToUtf8;

void WriteValue(HKEY root, const std::wstring& path, const wchar_t* name, DWORD type,
                const std::vector<BYTE>& data) {
  base::win::RegistryKey key;
  ASSERT_EQ(key.Create(root, path, KEY_SET_VALUE | KEY_WOW64_64KEY), ERROR_SUCCESS);
  ASSERT_EQ(key.WriteValue(name == nullptr ? std::wstring() : std::wstring(name), type, data.data(),
                           static_cast<DWORD>(data.size())),
            ERROR_SUCCESS);
}

// One value a way registers, under HKLM\SOFTWARE or HKCU\Software.
struct ExpectedValue {
  std::wstring path;
  const wchar_t* name;  // Null: the key's default value.
  std::wstring value;
};

std::wstring IconFor(const std::wstring& program) { return L"\"" + program + L"\",0"; }

// The scheme's four values.
std::vector<ExpectedValue> SchemeValuesFor(const std::wstring& program) {
  const std::wstring scheme = kSchemeKey;
  return {
      {scheme, nullptr, launcher_proxy::kSchemeDescription},
      {scheme, kUrlProtocolValue, L""},
      {scheme + L"\\" + kIconSubkey, nullptr, IconFor(program)},
      {scheme + L"\\" + kCommandSubkey, nullptr, SchemeCommandFor(program)},
  };
}

// The Settings entry: the ProgId's three values, the Capabilities with its URLAssociations
// value, and the RegisteredApplications value that names them.
std::vector<ExpectedValue> SettingsValuesFor(const std::wstring& program) {
  const std::wstring prog_id = kProgIdKey;
  const std::wstring capabilities = kCapabilitiesKey;
  return {
      {prog_id, nullptr, kProgIdDescription},
      {prog_id + L"\\" + kIconSubkey, nullptr, IconFor(program)},
      {prog_id + L"\\" + kCommandSubkey, nullptr, SchemeCommandFor(program)},
      {capabilities, L"ApplicationName", kApplicationName},
      {capabilities, L"ApplicationDescription", kApplicationDescription},
      {capabilities + L"\\" + kUrlAssociationsSubkey, kSchemeName, kProgId},
      {kRegisteredApplicationsKey, kRegisteredApplicationValue, capabilities},
  };
}

void ExpectValues(HKEY root, const std::vector<ExpectedValue>& values, REGSAM view) {
  for (const ExpectedValue& v : values) {
    SCOPED_TRACE(WideToUtf8(v.path + L" : " + (v.name ? v.name : L"(default)")));
    const RegistryString read = ReadRegistryString(root, v.path, v.name, view);
    ASSERT_EQ(read.status, ERROR_SUCCESS);
    EXPECT_EQ(read.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(read.value, v.value);
  }
}

}  // namespace

std::wstring SchemeSubkey(const wchar_t* subkey) {
  return std::wstring(kSchemeKey) + L"\\" + subkey;
}

std::wstring SchemeCommandFor(const std::wstring& program) {
  return L"\"" + program + L"\" \"%1\"";
}

void RegisterScheme(HKEY root, DWORD command_type, const std::vector<BYTE>& command_bytes,
                    bool url_protocol) {
  if (!MayChangeMachine()) return;
  const std::wstring key = kSchemeKey;
  WriteValue(root, key, nullptr, REG_SZ, Utf16Bytes(std::wstring(kSchemeDescription) + L'\0'));
  if (url_protocol) {
    WriteValue(root, key, kUrlProtocolValue, REG_SZ, Utf16Bytes(std::wstring(1, L'\0')));
  }
  WriteValue(root, SchemeSubkey(kCommandSubkey), nullptr, command_type, command_bytes);
}

void RegisterSchemeFor(HKEY root, const std::wstring& program) {
  RegisterScheme(root, REG_SZ, Utf16Bytes(SchemeCommandFor(program) + L'\0'));
}

void SetUserChoice(const std::wstring& prog_id) {
  if (!MayChangeMachine()) return;
  const std::wstring key =
      std::wstring(launcher_proxy::kUrlAssociationKey) + L"\\" + launcher_proxy::kUserChoiceSubkey;
  WriteValue(HKEY_CURRENT_USER, key, L"ProgId", REG_SZ, Utf16Bytes(prog_id + L'\0'));
}

void SetUserChoiceLatest(const std::wstring& prog_id) {
  if (!MayChangeMachine()) return;
  const std::wstring key = std::wstring(launcher_proxy::kUrlAssociationKey) + L"\\" +
                          launcher_proxy::kUserChoiceLatestSubkey + L"\\ProgId";
  WriteValue(HKEY_CURRENT_USER, key, L"ProgId", REG_SZ, Utf16Bytes(prog_id + L'\0'));
}

void WriteStringValue(HKEY root, const std::wstring& path, const wchar_t* name,
                      const std::wstring& text) {
  if (!MayChangeMachine()) return;
  WriteValue(root, path, name, REG_SZ, Utf16Bytes(text + L'\0'));
}

void RegisterSettingsFor(HKEY root, const std::wstring& program) {
  for (const ExpectedValue& v : SettingsValuesFor(program)) {
    WriteStringValue(root, v.path, v.name, v.value);
  }
}

void ExpectSchemeRegisteredFor(const std::wstring& program, REGSAM view) {
  ExpectValues(HKEY_LOCAL_MACHINE, SchemeValuesFor(program), view);
}

void ExpectSettingsEntryFor(const std::wstring& program) {
  ExpectValues(HKEY_LOCAL_MACHINE, SettingsValuesFor(program), KEY_WOW64_64KEY);
}

bool SettingsEntryRegistered() {
  return RegistryKeyExists(HKEY_LOCAL_MACHINE, kProgIdKey, KEY_WOW64_64KEY) ||
         RegistryKeyExists(HKEY_LOCAL_MACHINE, kCapabilitiesKey, KEY_WOW64_64KEY) ||
         ReadRegistryString(HKEY_LOCAL_MACHINE, kRegisteredApplicationsKey,
                            kRegisteredApplicationValue)
                 .status != ERROR_FILE_NOT_FOUND;
}

bool SchemeRegistered(REGSAM view) {
  return RegistryKeyExists(HKEY_LOCAL_MACHINE, kSchemeKey, view);
}

void ExpectRegistrationFor(const std::wstring& program, HKEY root) {
  ExpectValues(root, SchemeValuesFor(program), KEY_WOW64_64KEY);
  ExpectValues(root, SettingsValuesFor(program), KEY_WOW64_64KEY);
}

void ExpectNoRegistration(HKEY root) {
  for (const wchar_t* key : {kSchemeKey, kProgIdKey, kCapabilitiesKey}) {
    EXPECT_FALSE(RegistryKeyExists(root, key, KEY_WOW64_64KEY)) << WideToUtf8(key);
  }
  // Under Wine the two views of HKLM\SOFTWARE\Classes are apart: no scheme in the 32-bit one
  // either (on Windows it is the same key).
  EXPECT_FALSE(RegistryKeyExists(root, kSchemeKey, KEY_WOW64_32KEY)) << "the 32-bit view";
  EXPECT_EQ(
      ReadRegistryString(root, kRegisteredApplicationsKey, kRegisteredApplicationValue).status,
      ERROR_FILE_NOT_FOUND)
      << "the RegisteredApplications value is still there";
}

}  // namespace test_support
