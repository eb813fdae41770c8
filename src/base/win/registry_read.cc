#include "base/win/registry_read.h"

namespace base {
namespace win {

StringValueFault ClassifyStringValue(LSTATUS status, DWORD type, DWORD byte_count, DWORD max_bytes,
                                     bool last_unit_is_zero) {
  if (IsNotFound(status)) return StringValueFault::kMissing;
  if (status == ERROR_MORE_DATA || (status == ERROR_SUCCESS && byte_count > max_bytes)) {
    return StringValueFault::kTooLong;
  }
  if (status != ERROR_SUCCESS) return StringValueFault::kUnreadable;
  if (type != REG_SZ && type != REG_EXPAND_SZ) return StringValueFault::kWrongType;
  if (byte_count % sizeof(wchar_t) != 0) return StringValueFault::kOddByteCount;
  if (byte_count == 0) return StringValueFault::kEmpty;
  if (!last_unit_is_zero) return StringValueFault::kUnterminated;
  return StringValueFault::kNone;
}

LSTATUS OpenRegistryKey(HKEY root, const wchar_t* path, REGSAM access, ScopedRegistryKey& key) {
  return ::RegOpenKeyExW(root, path, 0, access, key.Receive());
}

StringValueFault ReadStringValue(HKEY key, const wchar_t* name, wchar_t* buffer, DWORD buffer_chars,
                                 std::wstring& text) {
  const DWORD max_bytes = buffer_chars * sizeof(wchar_t);
  DWORD type = REG_NONE;
  DWORD byte_count = max_bytes;
  const LSTATUS status =
      ::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &byte_count);
  // The last unit is read only when the count says it was written: even, non-zero, within the
  // buffer.
  const DWORD char_count = byte_count / sizeof(wchar_t);
  const bool whole = status == ERROR_SUCCESS && byte_count <= max_bytes &&
                     byte_count % sizeof(wchar_t) == 0 && char_count > 0;
  const StringValueFault fault = ClassifyStringValue(status, type, byte_count, max_bytes,
                                                     whole && buffer[char_count - 1] == L'\0');
  if (fault == StringValueFault::kNone) text.assign(buffer);
  return fault;
}

}  // namespace win
}  // namespace base
