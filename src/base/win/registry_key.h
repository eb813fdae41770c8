#ifndef BASE_WIN_REGISTRY_KEY_H_
#define BASE_WIN_REGISTRY_KEY_H_

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/win/registry_read.h"
#include "base/win/registry_value.h"
#include "base/win/scoped_handle.h"

namespace base {
namespace win {

// One open registry key, owned: opened or created in a view, its values read as stored or as
// typed values, written, deleted, and its subkeys and values listed. Every call answers with the
// registry's own status; a string read answers with its StringValueFault instead, the same for
// every caller. |access| always names the view too: KEY_WOW64_32KEY, KEY_WOW64_64KEY, or neither
// for the caller's own. A value name that is null or empty is the key's default value.
class RegistryKey {
 public:
  RegistryKey() = default;
  RegistryKey(RegistryKey&&) = default;
  RegistryKey& operator=(RegistryKey&&) = default;

  LSTATUS Open(HKEY root, const std::wstring& path, REGSAM access);
  // Opens the key, creating it and its missing ancestors. |options|: REG_OPTION_VOLATILE, or 0.
  // |created|, when given, says whether the key itself was created by this call.
  LSTATUS Create(HKEY root, const std::wstring& path, REGSAM access, DWORD options = 0,
                 bool* created = nullptr);
  // The hive of the user this thread runs as (RegOpenCurrentUser), also when it impersonates.
  LSTATUS OpenCurrentUser(REGSAM access);
  void Close() { key_.Reset(); }

  bool IsValid() const { return key_.IsValid(); }
  HKEY Get() const { return key_.Get(); }

  // The value as stored (registry_value.h): status, type, size and, up to kMaxValueBytesRead, its
  // bytes.
  RegistryValue ReadValue(const std::wstring& name, DWORD max_bytes = kMaxValueBytesRead) const;
  bool HasValue(const std::wstring& name) const;
  // A string: REG_SZ or REG_EXPAND_SZ (never expanded), stored with its terminator, at most
  // |max_bytes| with it. |text| is set only on kNone.
  StringValueFault ReadString(const std::wstring& name, std::wstring& text,
                              DWORD max_bytes = kMaxValueBytesRead) const;
  // A REG_DWORD of exactly 4 bytes; ERROR_UNSUPPORTED_TYPE for another type or size.
  LSTATUS ReadDword(const std::wstring& name, DWORD& number) const;
  // A REG_QWORD of exactly 8 bytes; ERROR_UNSUPPORTED_TYPE for another type or size.
  LSTATUS ReadQword(const std::wstring& name, std::uint64_t& number) const;

  // |type|: REG_SZ or REG_EXPAND_SZ. The text is stored with its terminator.
  LSTATUS WriteString(const std::wstring& name, const std::wstring& text, DWORD type = REG_SZ);
  LSTATUS WriteDword(const std::wstring& name, DWORD number);
  LSTATUS WriteQword(const std::wstring& name, std::uint64_t number);
  // Any type, exactly the bytes given (no terminator is added to a string's).
  LSTATUS WriteValue(const std::wstring& name, DWORD type, const void* data, DWORD byte_count);

  LSTATUS DeleteValue(const std::wstring& name);
  // Deletes the subkey |path| and everything below it (the key's own values and subkeys when
  // |path| is empty). ERROR_SUCCESS also when it does not exist. Needs DELETE,
  // KEY_ENUMERATE_SUB_KEYS, KEY_QUERY_VALUE and, for the key's own values, KEY_SET_VALUE.
  LSTATUS DeleteTree(const std::wstring& path);
  // Deletes the subkey |path| when it has no subkeys of its own, in this key's |view|.
  LSTATUS DeleteSubkey(const std::wstring& path, REGSAM view);

  // The names of the subkeys and of the values, in the registry's order. On a failure, what was
  // listed so far and the status in |status|.
  std::vector<std::wstring> SubkeyNames(LSTATUS* status = nullptr) const;
  std::vector<std::wstring> ValueNames(LSTATUS* status = nullptr) const;
  // How many subkeys and values the key holds (either may be null).
  LSTATUS CountChildren(DWORD* subkeys, DWORD* values) const;
  // Whether it holds neither subkeys nor values; false also when that cannot be asked.
  bool IsEmpty() const;

 private:
  // A value of |type| and exactly |size| bytes, into |data|.
  LSTATUS ReadFixed(const std::wstring& name, DWORD type, void* data, DWORD size) const;

  ScopedRegistryKey key_;
};

// Stores |name| (null or empty: the default value) of |key| with exactly |type| and the
// |byte_count| bytes of |data|, also for a key this layer does not own.
LSTATUS WriteExactValue(HKEY key, const wchar_t* name, DWORD type, const void* data,
                        DWORD byte_count);

// Deletes |root|\|path| in |view| when it has no subkeys (its values go with it).
LSTATUS DeleteRegistryKey(HKEY root, const std::wstring& path, REGSAM view);

// Whether |root|\|path| can be opened for reading in |view|.
bool RegistryKeyExists(HKEY root, const std::wstring& path, REGSAM view);

// Deletes |root|\|path| and everything below it in |view|. ERROR_SUCCESS also when it does not
// exist.
LSTATUS DeleteRegistryTree(HKEY root, const std::wstring& path, REGSAM view);

// Deletes |root|\|path| and everything below it in |view| key by key, children first: no right to
// change a key's values is needed (Windows can deny that on a key whose deletion it allows).
// ERROR_SUCCESS also when it does not exist.
LSTATUS DeleteRegistryTreeByKeys(HKEY root, const std::wstring& path, REGSAM view);

}  // namespace win
}  // namespace base

#endif  // BASE_WIN_REGISTRY_KEY_H_
