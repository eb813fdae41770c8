#include "link_check/registry_value.h"

#include "base/win/scoped_handle.h"

namespace link_check {

RegistryValue ReadRegistryValue(HKEY key, const wchar_t* name) {
  RegistryValue value;
  value.status = ::RegQueryValueExW(key, name, nullptr, &value.type, nullptr, &value.byte_count);
  if (value.status != ERROR_SUCCESS) return value;
  if (value.byte_count > kMaxValueBytesRead) {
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
  base::win::ScopedRegistryKey key;
  RegistryValue value;
  value.status = ::RegOpenKeyExW(root, subkey.c_str(), 0, KEY_QUERY_VALUE | view, key.Receive());
  if (value.status != ERROR_SUCCESS) return value;
  return ReadRegistryValue(key.Get(), name);
}

bool IsMissing(const RegistryValue& value) {
  return value.status == ERROR_FILE_NOT_FOUND || value.status == ERROR_PATH_NOT_FOUND;
}

StringValueFault FindStringValueFault(const RegistryValue& value, DWORD max_bytes) {
  if (IsMissing(value)) return StringValueFault::kMissing;
  if (value.status == ERROR_MORE_DATA ||
      (value.status == ERROR_SUCCESS && value.byte_count > max_bytes)) {
    return StringValueFault::kTooLong;
  }
  if (value.status != ERROR_SUCCESS) return StringValueFault::kUnreadable;
  if (value.type != REG_SZ && value.type != REG_EXPAND_SZ) return StringValueFault::kWrongType;
  if (value.byte_count % sizeof(wchar_t) != 0) return StringValueFault::kOddByteCount;
  if (value.byte_count == 0) return StringValueFault::kEmpty;
  if (value.data.size() != value.byte_count || !EndsWithTerminator(value)) {
    return StringValueFault::kUnterminated;
  }
  return StringValueFault::kNone;
}

std::wstring DescribeStringValueFault(StringValueFault fault, const RegistryValue& value) {
  switch (fault) {
    case StringValueFault::kNone: return L"none";
    case StringValueFault::kMissing: return L"it does not exist";
    case StringValueFault::kUnreadable:
      return L"it cannot be read (error " + std::to_wstring(value.status) + L")";
    case StringValueFault::kTooLong:
      return L"it is too long (" + std::to_wstring(value.byte_count) + L" bytes)";
    case StringValueFault::kWrongType:
      return L"it is " + RegistryTypeName(value.type) + L", not REG_SZ or REG_EXPAND_SZ";
    case StringValueFault::kOddByteCount:
      return L"it holds an odd number of bytes (" + std::to_wstring(value.byte_count) +
             L"), so it is no UTF-16 text";
    case StringValueFault::kEmpty: return L"it holds no data at all";
    case StringValueFault::kUnterminated: return L"it is stored without its terminating 0";
  }
  return std::wstring();
}

bool EndsWithTerminator(const RegistryValue& value) {
  const size_t size = value.data.size();
  return size >= 2 && size % 2 == 0 && value.data[size - 1] == 0 && value.data[size - 2] == 0;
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

std::wstring RegistryTypeName(DWORD type) {
  switch (type) {
    case REG_NONE: return L"REG_NONE";
    case REG_SZ: return L"REG_SZ";
    case REG_EXPAND_SZ: return L"REG_EXPAND_SZ";
    case REG_BINARY: return L"REG_BINARY";
    case REG_DWORD: return L"REG_DWORD";
    case REG_MULTI_SZ: return L"REG_MULTI_SZ";
    case REG_QWORD: return L"REG_QWORD";
    default: return L"type " + std::to_wstring(type);
  }
}

}  // namespace link_check
