#ifndef LAUNCHER_PROXY_REGISTRY_LOOKUP_H_
#define LAUNCHER_PROXY_REGISTRY_LOOKUP_H_

#include <windows.h>

#include <string>

#include "base/win/registry_read.h"
#include "base/win/scoped_handle.h"
#include "launcher_proxy/installation_names.h"
#include "launcher_proxy/launcher_candidate.h"
#include "launcher_proxy/lookup_observer.h"

namespace launcher_proxy {

// The installation is 32-bit: its record lives in the 32-bit view on 64-bit Windows.
inline constexpr REGSAM kInstallKeyAccess = KEY_READ | KEY_WOW64_32KEY;
// The longest folder value read, terminator included: the classic path limit (MAX_PATH).
inline constexpr DWORD kInstallFolderMaxChars = 260;

// Reads the InstallFolder value of the open |key|: REG_SZ or REG_EXPAND_SZ (not expanded), at
// most 260 units with its terminator, stored with that terminator, an even byte count; the text
// ends at its first terminator. False, with |folder| unchanged, otherwise. Declared here for the
// tests, which give it a key of their own.
bool ReadInstallFolder(HKEY key, std::wstring& folder);

// The launcher in the folder recorded by the installation: HKLM\SOFTWARE\Tarnvale, value
// InstallFolder, read in the 32-bit registry view (installation_names.h). The folder is used as
// stored and must end with its backslash.
template <typename Observer>
bool FindLauncherFromRegistry(std::wstring& launcher_path, Observer& observer) {
  std::wstring folder;
  {
    base::win::ScopedRegistryKey key;
    const LSTATUS status =
        base::win::OpenRegistryKey(HKEY_LOCAL_MACHINE, kInstallKey, kInstallKeyAccess, key);
    observer.OnRecordKeyOpened(status, key.Get());
    if (status != ERROR_SUCCESS) return false;
    const bool accepted = ReadInstallFolder(key.Get(), folder);
    observer.OnRecordFolderRead(accepted, folder);
    if (!accepted) return false;
  }
  // The recorded folder ends with its backslash; none is inserted.
  return AcceptLauncherCandidate(LauncherPlace::kInstallationRecord, folder + kLauncherFileName,
                                 launcher_path, observer);
}

}  // namespace launcher_proxy

#endif  // LAUNCHER_PROXY_REGISTRY_LOOKUP_H_
