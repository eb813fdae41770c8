#ifndef LINK_CHECK_REGISTRY_VALUE_H_
#define LINK_CHECK_REGISTRY_VALUE_H_

#include <windows.h>

#include <string>
#include <vector>

namespace link_check {

// One registry value as stored: what the query said, its type and size, and its bytes.
struct RegistryValue {
  LSTATUS status = ERROR_FILE_NOT_FOUND;  // Of the key's open or the value's query.
  DWORD type = REG_NONE;
  DWORD byte_count = 0;    // As stored, also when the data was too long to be read.
  std::vector<BYTE> data;  // Empty unless the whole value was read.
};

// Whether the key or the value does not exist (as opposed to being unreadable).
bool IsMissing(const RegistryValue& value);

// Values up to this size are read whole; longer ones only by type and size.
inline constexpr DWORD kMaxValueBytesRead = 64 * 1024;

// Reads the value |name| (null: the key's default value) of |key|. Never fails: a missing or
// unreadable value, or one longer than kMaxValueBytesRead, is described by its status.
RegistryValue ReadRegistryValue(HKEY key, const wchar_t* name);

// Opens |root|\|subkey| for reading in |view| and reads |name|; the open's failure becomes the
// value's status.
RegistryValue ReadRegistryValueAt(HKEY root, const std::wstring& subkey, REGSAM view,
                                  const wchar_t* name);

// What is wrong with a value meant to hold a string: the order in which the proxy's reader of
// the installation record refuses one (launcher_proxy/registry_lookup.h), which the check of
// the scheme's command follows too.
enum class StringValueFault {
  kNone,
  kMissing,     // No such key or value.
  kUnreadable,  // Access denied or another error.
  kTooLong,     // Longer than the reader's buffer, terminator included.
  kWrongType,   // Not REG_SZ or REG_EXPAND_SZ.
  kOddByteCount,
  kEmpty,         // No data at all.
  kUnterminated,  // The last stored unit is not 0.
};

// |max_bytes|: the reader's buffer, terminator included.
StringValueFault FindStringValueFault(const RegistryValue& value, DWORD max_bytes);

// |fault| in words, with the facts: "it is REG_BINARY, not REG_SZ or REG_EXPAND_SZ".
std::wstring DescribeStringValueFault(StringValueFault fault, const RegistryValue& value);

// Whether the data read ends in a 0 unit (false when it was not read).
bool EndsWithTerminator(const RegistryValue& value);

// The stored text up to its first terminator (all of it when there is none).
std::wstring StoredText(const RegistryValue& value);

// "REG_SZ", "REG_BINARY", ... or the number.
std::wstring RegistryTypeName(DWORD type);

}  // namespace link_check

#endif  // LINK_CHECK_REGISTRY_VALUE_H_
