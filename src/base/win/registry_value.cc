#include "base/win/registry_value.h"

#include "base/win/scoped_handle.h"

namespace base {
namespace win {

RegistryValue ReadRegistryValue(HKEY key, const wchar_t* name, DWORD max_bytes) {
  RegistryValue value;
  value.status = ::RegQueryValueExW(key, name, nullptr, &value.type, nullptr, &value.byte_count);
  if (value.status != ERROR_SUCCESS) return value;
  if (value.byte_count > max_bytes) {
    value.status = ERROR_MORE_DATA;
    return value;
  }
  // One unit more than needed, so that a value that grows meanwhile shows as such.
  std::vector<BYTE> data(value.byte_count + sizeof(wchar_t));
  DWORD byte_count = static_cast<DWORD>(data.size());
  value.status = ::RegQueryValueExW(key, name, nullptr, &value.type, data.data(), &byte_count);
  value.byte_count = byte_count;
  if (value.status == ERROR_SUCCESS) {
    data.resize(byte_count);
    value.data = data;
  }
  return value;
}

RegistryValue ReadRegistryValueAt(HKEY root, const std::wstring& subkey, REGSAM view,
                                  const wchar_t* name) {
  ScopedRegistryKey key;
  RegistryValue value;
  value.status = ::RegOpenKeyExW(root, subkey.c_str(), 0, KEY_QUERY_VALUE | view, key.Receive());
  if (value.status != ERROR_SUCCESS) return value;
  return ReadRegistryValue(key.Get(), name);
}

bool IsMissing(const RegistryValue& value) { return IsNotFound(value.status); }

bool EndsWithTerminator(const RegistryValue& value) {
  const size_t size = value.data.size();
  return size >= 2 && size % 2 == 0 && value.data[size - 1] == 0 && value.data[size - 2] == 0;
}

StringValueFault FindStringValueFault(const RegistryValue& value, DWORD max_bytes) {
  // Data not read whole (it grew between the two queries) is not taken as terminated.
  const bool terminated = value.data.size() == value.byte_count && EndsWithTerminator(value);
  return ClassifyStringValue(value.status, value.type, value.byte_count, max_bytes, terminated);
}

std::wstring StoredText(const RegistryValue& value) {
  std::wstring text;
  for (size_t i = 0; i + 1 < value.data.size(); i += 2) {
    const wchar_t c = static_cast<wchar_t>(value.data[i] | (value.data[i + 1] << 8));
    if (c == L'\0') break;
    text += c;
  }
  return text;
}

}  // namespace win
}  // namespace base
