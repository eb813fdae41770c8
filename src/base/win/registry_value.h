#ifndef BASE_WIN_REGISTRY_VALUE_H_
#define BASE_WIN_REGISTRY_VALUE_H_

#include <windows.h>

#include <string>
#include <vector>

#include "base/win/registry_read.h"

namespace base {
namespace win {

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
// unreadable value, or one longer than |max_bytes|, is described by its status (ERROR_MORE_DATA
// for a long one).
RegistryValue ReadRegistryValue(HKEY key, const wchar_t* name,
                                DWORD max_bytes = kMaxValueBytesRead);

// For a copy to be put back later: no value is too long to be read whole.
inline constexpr DWORD kAnyValueBytes = 0x7FFFFFFF;

// Opens |root|\|subkey| for reading in |view| and reads |name|; the open's failure becomes the
// value's status.
RegistryValue ReadRegistryValueAt(HKEY root, const std::wstring& subkey, REGSAM view,
                                  const wchar_t* name);

// Whether the data read ends in a 0 unit (false when it was not read).
bool EndsWithTerminator(const RegistryValue& value);

// The stored text up to its first terminator (all of it when there is none).
std::wstring StoredText(const RegistryValue& value);

// What is wrong with |value| as a string, for a reader whose buffer holds |max_bytes|, its
// terminator included (registry_read.h: the same rule as a read into a buffer).
StringValueFault FindStringValueFault(const RegistryValue& value,
                                      DWORD max_bytes = kMaxValueBytesRead);

}  // namespace win
}  // namespace base

#endif  // BASE_WIN_REGISTRY_VALUE_H_
