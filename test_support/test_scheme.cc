#include "test_support/test_scheme.h"

#include <iterator>

#include "base/utf.h"
#include "base/win/registry_key.h"
#include "gtest/gtest.h"
#include "scheme_registration/scheme_names.h"
#include "test_support/exact_registry_value.h"
#include "test_support/expected_registration.h"
#include "test_support/machine_state.h"
#include "test_support/registry_key.h"

namespace test_support {
namespace {

using base::WideToUtf8;
using launcher_proxy::kCapabilitiesKey;
using launcher_proxy::kCommandSubkey;
using launcher_proxy::kProgIdKey;
using launcher_proxy::kRegisteredApplicationsKey;
using launcher_proxy::kRegisteredApplicationValue;
using launcher_proxy::kSchemeDescription;
using launcher_proxy::kSchemeKey;
using launcher_proxy::kUrlProtocolValue;

void WriteValue(HKEY root, const std::wstring& path, const wchar_t* name, DWORD type,
                const std::vector<BYTE>& data) {
  base::win::RegistryKey key;
  ASSERT_EQ(key.Create(root, path, KEY_SET_VALUE | KEY_WOW64_64KEY), ERROR_SUCCESS);
  ASSERT_EQ(SetExactValue(key.Get(), name, type, data), ERROR_SUCCESS);
}

// Whether |key| is |owned| or below it.
bool IsBelow(const std::wstring& key, const std::wstring& owned) {
  return key == owned || key.rfind(owned + L"\\", 0) == 0;
}

bool IsOwned(const std::wstring& key) {
  for (const wchar_t* owned : kExpectedOwnedKeys) {
    if (IsBelow(key, owned)) return true;
  }
  return false;
}

template <size_t kCount>
void ExpectValues(HKEY root, const ExpectedValue (&values)[kCount], const std::wstring& program,
                  REGSAM view) {
  for (const ExpectedValue& v : values) {
    SCOPED_TRACE(WideToUtf8(std::wstring(v.key) + L" : " + (v.name ? v.name : L"(default)")));
    const RegistryString read = ReadRegistryString(root, v.key, v.name, view);
    ASSERT_EQ(read.status, ERROR_SUCCESS);
    EXPECT_EQ(read.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(read.value, ExpectedData(v, program));
  }
}

// No key of the rows that the registration owns, and none of their values in a shared key.
template <size_t kCount>
void ExpectNoneOf(HKEY root, const ExpectedValue (&values)[kCount]) {
  for (const ExpectedValue& v : values) {
    if (IsOwned(v.key)) {
      EXPECT_FALSE(RegistryKeyExists(root, v.key, KEY_WOW64_64KEY)) << WideToUtf8(v.key);
    } else {
      EXPECT_EQ(ReadRegistryString(root, v.key, v.name).status, ERROR_FILE_NOT_FOUND)
          << WideToUtf8(v.key) << " still holds " << WideToUtf8(v.name ? v.name : L"(default)");
    }
  }
}

}  // namespace

std::wstring SchemeSubkey(const wchar_t* subkey) {
  return std::wstring(kSchemeKey) + L"\\" + subkey;
}

std::wstring SchemeCommandFor(const std::wstring& program) {
  return ExpectedData(kExpectedSchemeValues[std::size(kExpectedSchemeValues) - 1], program);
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
  for (const ExpectedValue& v : kExpectedSettingsValues) {
    WriteStringValue(root, v.key, v.name, ExpectedData(v, program));
  }
}

void ExpectSchemeRegisteredFor(const std::wstring& program, REGSAM view) {
  ExpectValues(HKEY_LOCAL_MACHINE, kExpectedSchemeValues, program, view);
}

void ExpectSettingsEntryFor(const std::wstring& program) {
  ExpectValues(HKEY_LOCAL_MACHINE, kExpectedSettingsValues, program, KEY_WOW64_64KEY);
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
  ExpectValues(root, kExpectedSchemeValues, program, KEY_WOW64_64KEY);
  ExpectValues(root, kExpectedSettingsValues, program, KEY_WOW64_64KEY);
}

void ExpectNoRegistration(HKEY root) {
  ExpectNoneOf(root, kExpectedSchemeValues);
  ExpectNoneOf(root, kExpectedSettingsValues);
  // Under Wine the two views of HKLM\SOFTWARE\Classes are apart: no scheme in the 32-bit one
  // either (on Windows it is the same key).
  EXPECT_FALSE(RegistryKeyExists(root, kExpectedSchemeValues[0].key, KEY_WOW64_32KEY))
      << "the 32-bit view";
}

}  // namespace test_support
