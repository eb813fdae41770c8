#include "launcher_proxy/registry_lookup.h"

#include "base/win/scoped_handle.h"
#include "launcher_proxy/installation_names.h"
#include "launcher_proxy/launcher_candidate.h"

namespace launcher_proxy {
bool ReadInstallFolder(HKEY key, std::wstring& folder) {
  wchar_t buffer[kInstallFolderMaxChars] = {};
  DWORD type = 0;
  DWORD byte_count = sizeof(buffer);
  if (::RegQueryValueExW(key, kInstallFolderValue, nullptr, &type, reinterpret_cast<BYTE*>(buffer),
                         &byte_count) != ERROR_SUCCESS) {
    return false;
  }
  if (type != REG_SZ && type != REG_EXPAND_SZ) return false;  // REG_EXPAND_SZ is used unexpanded.
  if (byte_count % sizeof(wchar_t) != 0) return false;
  const DWORD char_count = byte_count / sizeof(wchar_t);
  if (char_count == 0) return false;
  if (buffer[char_count - 1] != L'\0') return false;
  folder.assign(buffer);
  return true;
}

bool FindLauncherFromRegistry(std::wstring& launcher_path) {
  std::wstring folder;
  {
    base::win::ScopedRegistryKey key;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kInstallKey, 0, kInstallKeyAccess, key.Receive()) !=
        ERROR_SUCCESS) {
      return false;
    }
    if (!ReadInstallFolder(key.Get(), folder)) return false;
  }
  // The recorded folder ends with its backslash; none is inserted.
  return AcceptLauncherCandidate(folder + kLauncherFileName, launcher_path);
}

}  // namespace launcher_proxy
