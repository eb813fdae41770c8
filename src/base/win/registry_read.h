#ifndef BASE_WIN_REGISTRY_READ_H_
#define BASE_WIN_REGISTRY_READ_H_

#include <windows.h>

#include <string>

#include "base/win/scoped_handle.h"

namespace base {
namespace win {

// The registry reading that a small program needs: a key opened, and a string read into a buffer
// of the caller's. Kept apart from registry_key.h so that such a program links only this.

// What is wrong with a value meant to hold a string, in the order in which every reader here
// refuses one.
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

// Whether |status| says that the key or value is not there: a missing value, key or parent key.
inline bool IsNotFound(LSTATUS status) {
  return status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND;
}

// The fault of a value that a query answered with |status|, |type| and |byte_count| (the size
// stored, also when the data did not fit), for a reader whose buffer holds |max_bytes|, its
// terminator included. |last_unit_is_zero|: whether the data read ends in a 0 unit (looked at only
// when nothing else is wrong).
StringValueFault ClassifyStringValue(LSTATUS status, DWORD type, DWORD byte_count, DWORD max_bytes,
                                     bool last_unit_is_zero);

// Opens |root|\|path| with |access| (which also names the registry view, KEY_WOW64_32KEY or
// KEY_WOW64_64KEY, or neither for the caller's own). |key| holds the key on success.
LSTATUS OpenRegistryKey(HKEY root, const wchar_t* path, REGSAM access, ScopedRegistryKey& key);

// Reads the string value |name| (null: the key's default value) of |key| into |buffer| of
// |buffer_chars| units: REG_SZ or REG_EXPAND_SZ (not expanded), stored with its terminator, in an
// even byte count that fits the buffer. On kNone |text| is the text up to its first terminator;
// otherwise it is unchanged, and nothing past the data read is looked at.
StringValueFault ReadStringValue(HKEY key, const wchar_t* name, wchar_t* buffer, DWORD buffer_chars,
                                 std::wstring& text);

}  // namespace win
}  // namespace base

#endif  // BASE_WIN_REGISTRY_READ_H_
