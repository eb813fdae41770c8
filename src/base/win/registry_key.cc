#include "base/win/registry_key.h"

#include <cstring>

namespace base {
namespace win {
namespace {

// The registry's own limits on names, terminator included.
constexpr DWORD kMaxKeyNameChars = 256;
constexpr DWORD kMaxValueNameChars = 16384;

const wchar_t* ValueName(const std::wstring& name) { return name.empty() ? nullptr : name.c_str(); }

}  // namespace

LSTATUS RegistryKey::Open(HKEY root, const std::wstring& path, REGSAM access) {
  return OpenRegistryKey(root, path.c_str(), access, key_);
}

LSTATUS RegistryKey::Create(HKEY root, const std::wstring& path, REGSAM access, DWORD options,
                            bool* created) {
  DWORD disposition = 0;
  const LSTATUS status = ::RegCreateKeyExW(root, path.c_str(), 0, nullptr, options, access, nullptr,
                                           key_.Receive(), &disposition);
  if (created) *created = status == ERROR_SUCCESS && disposition == REG_CREATED_NEW_KEY;
  return status;
}

LSTATUS RegistryKey::OpenCurrentUser(REGSAM access) {
  return ::RegOpenCurrentUser(access, key_.Receive());
}

RegistryValue RegistryKey::ReadValue(const std::wstring& name, DWORD max_bytes) const {
  return ReadRegistryValue(key_.Get(), ValueName(name), max_bytes);
}

bool RegistryKey::HasValue(const std::wstring& name) const {
  return ::RegQueryValueExW(key_.Get(), ValueName(name), nullptr, nullptr, nullptr, nullptr) ==
         ERROR_SUCCESS;
}

StringValueFault RegistryKey::ReadString(const std::wstring& name, std::wstring& text,
                                         DWORD max_bytes) const {
  const RegistryValue value = ReadValue(name);
  const StringValueFault fault = FindStringValueFault(value, max_bytes);
  if (fault == StringValueFault::kNone) text = StoredText(value);
  return fault;
}

LSTATUS RegistryKey::ReadFixed(const std::wstring& name, DWORD type, void* data, DWORD size) const {
  BYTE stored[8];  // The largest fixed-size type.
  DWORD stored_type = REG_NONE;
  DWORD byte_count = sizeof(stored);
  const LSTATUS status =
      ::RegQueryValueExW(key_.Get(), ValueName(name), nullptr, &stored_type, stored, &byte_count);
  if (status == ERROR_MORE_DATA) return ERROR_UNSUPPORTED_TYPE;
  if (status != ERROR_SUCCESS) return status;
  if (stored_type != type || byte_count != size) return ERROR_UNSUPPORTED_TYPE;
  std::memcpy(data, stored, size);
  return ERROR_SUCCESS;
}

LSTATUS RegistryKey::ReadDword(const std::wstring& name, DWORD& number) const {
  return ReadFixed(name, REG_DWORD, &number, sizeof(number));
}

LSTATUS RegistryKey::ReadQword(const std::wstring& name, std::uint64_t& number) const {
  return ReadFixed(name, REG_QWORD, &number, sizeof(number));
}

LSTATUS RegistryKey::WriteString(const std::wstring& name, const std::wstring& text, DWORD type) {
  return WriteValue(name, type, text.c_str(),
                    static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

LSTATUS RegistryKey::WriteDword(const std::wstring& name, DWORD number) {
  return WriteValue(name, REG_DWORD, &number, sizeof(number));
}

LSTATUS RegistryKey::WriteQword(const std::wstring& name, std::uint64_t number) {
  return WriteValue(name, REG_QWORD, &number, sizeof(number));
}

LSTATUS RegistryKey::WriteValue(const std::wstring& name, DWORD type, const void* data,
                                DWORD byte_count) {
  return WriteExactValue(key_.Get(), ValueName(name), type, data, byte_count);
}

LSTATUS WriteExactValue(HKEY key, const wchar_t* name, DWORD type, const void* data,
                        DWORD byte_count) {
  // RegSetValueExW may store a string's terminator that the data lacks when the unit after the
  // data is 0 (Wine does, and notes that Windows does): the data is followed by a unit that is
  // not, so that exactly |byte_count| bytes are stored.
  const BYTE* bytes = static_cast<const BYTE*>(data);
  std::vector<BYTE> exact(bytes, bytes + byte_count);
  exact.insert(exact.end(), {0xFF, 0xFF});
  return ::RegSetValueExW(key, name != nullptr && *name == L'\0' ? nullptr : name, 0, type,
                          byte_count == 0 ? nullptr : exact.data(), byte_count);
}

LSTATUS RegistryKey::DeleteValue(const std::wstring& name) {
  return ::RegDeleteValueW(key_.Get(), ValueName(name));
}

LSTATUS RegistryKey::DeleteTree(const std::wstring& path) {
  const LSTATUS status = ::RegDeleteTreeW(key_.Get(), path.empty() ? nullptr : path.c_str());
  return IsNotFound(status) ? ERROR_SUCCESS : status;
}

LSTATUS RegistryKey::DeleteSubkey(const std::wstring& path, REGSAM view) {
  return ::RegDeleteKeyExW(key_.Get(), path.c_str(), view, 0);
}

std::vector<std::wstring> RegistryKey::SubkeyNames(LSTATUS* status) const {
  std::vector<std::wstring> names;
  LSTATUS result = ERROR_SUCCESS;
  for (DWORD i = 0;; ++i) {
    wchar_t name[kMaxKeyNameChars];
    DWORD length = kMaxKeyNameChars;
    result = ::RegEnumKeyExW(key_.Get(), i, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (result != ERROR_SUCCESS) break;
    names.emplace_back(name, length);
  }
  if (status) *status = result == ERROR_NO_MORE_ITEMS ? ERROR_SUCCESS : result;
  return names;
}

std::vector<std::wstring> RegistryKey::ValueNames(LSTATUS* status) const {
  std::vector<std::wstring> names;
  std::wstring name(kMaxValueNameChars, L'\0');
  LSTATUS result = ERROR_SUCCESS;
  for (DWORD i = 0;; ++i) {
    DWORD length = kMaxValueNameChars;
    result = ::RegEnumValueW(key_.Get(), i, &name[0], &length, nullptr, nullptr, nullptr, nullptr);
    if (result != ERROR_SUCCESS) break;
    names.emplace_back(name.c_str(), length);
  }
  if (status) *status = result == ERROR_NO_MORE_ITEMS ? ERROR_SUCCESS : result;
  return names;
}

LSTATUS RegistryKey::CountChildren(DWORD* subkeys, DWORD* values) const {
  return ::RegQueryInfoKeyW(key_.Get(), nullptr, nullptr, nullptr, subkeys, nullptr, nullptr,
                            values, nullptr, nullptr, nullptr, nullptr);
}

bool RegistryKey::IsEmpty() const {
  DWORD subkeys = 0, values = 0;
  return CountChildren(&subkeys, &values) == ERROR_SUCCESS && subkeys == 0 && values == 0;
}

LSTATUS DeleteRegistryKey(HKEY root, const std::wstring& path, REGSAM view) {
  return ::RegDeleteKeyExW(root, path.c_str(), view, 0);
}

bool RegistryKeyExists(HKEY root, const std::wstring& path, REGSAM view) {
  RegistryKey key;
  return key.Open(root, path, KEY_READ | view) == ERROR_SUCCESS;
}

LSTATUS DeleteRegistryTree(HKEY root, const std::wstring& path, REGSAM view) {
  RegistryKey key;
  LSTATUS status = key.Open(
      root, path, DELETE | KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE | KEY_SET_VALUE | view);
  if (IsNotFound(status)) return ERROR_SUCCESS;
  if (status != ERROR_SUCCESS) return status;
  status = key.DeleteTree(std::wstring());
  key.Close();
  if (status != ERROR_SUCCESS) return status;
  status = ::RegDeleteKeyExW(root, path.c_str(), view, 0);
  return IsNotFound(status) ? ERROR_SUCCESS : status;
}

LSTATUS DeleteRegistryTreeByKeys(HKEY root, const std::wstring& path, REGSAM view) {
  {
    RegistryKey key;
    const LSTATUS status = key.Open(root, path, KEY_ENUMERATE_SUB_KEYS | view);
    if (IsNotFound(status)) return ERROR_SUCCESS;
    if (status != ERROR_SUCCESS) return status;
    LSTATUS listed = ERROR_SUCCESS;
    for (const std::wstring& child : key.SubkeyNames(&listed)) {
      std::wstring child_path = path;
      child_path.append(L"\\").append(child);
      const LSTATUS deleted = DeleteRegistryTreeByKeys(root, child_path, view);
      if (deleted != ERROR_SUCCESS) return deleted;
    }
    if (listed != ERROR_SUCCESS) return listed;
  }
  const LSTATUS status = ::RegDeleteKeyExW(root, path.c_str(), view, 0);
  return IsNotFound(status) ? ERROR_SUCCESS : status;
}

}  // namespace win
}  // namespace base
