#include "bench/installation_record_read.h"

#include <windows.h>

#include "base/win/scoped_handle.h"
#include "bench/floor_launch.h"
#include "launcher_proxy/installation_names.h"

namespace {

using launcher_proxy::kInstallFolderValue;
using launcher_proxy::kInstallKey;
using launcher_proxy::kLauncherFileName;

// Reads the recorded folder into |path| and returns its length without terminators, or 0. Below
// the registry layer on purpose: a floor has no C++ runtime, and measures the bare calls.
size_t ReadInstallFolder(wchar_t* path, size_t capacity) {
  if (capacity < MAX_PATH) return 0;
  base::win::ScopedRegistryKey key;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, kInstallKey, 0, KEY_READ | KEY_WOW64_32KEY,
                      key.Receive()) != ERROR_SUCCESS) {
    return 0;
  }
  DWORD type = 0;
  DWORD byte_count = (MAX_PATH - 1) * sizeof(wchar_t);  // One unit left for a terminator.
  if (::RegQueryValueExW(key.Get(), kInstallFolderValue, nullptr, &type,
                         reinterpret_cast<BYTE*>(path), &byte_count) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ)) {
    return 0;
  }
  size_t length = byte_count / sizeof(wchar_t);
  path[length] = L'\0';
  while (length > 0 && path[length - 1] == L'\0') --length;
  return length;
}

}  // namespace

size_t ReadLauncherPathFromInstallationRecord(wchar_t* path, size_t capacity) {
  size_t length = ReadInstallFolder(path, capacity);
  if (length == 0 || !AppendText(kLauncherFileName, path, capacity, length)) return 0;
  return length;
}
