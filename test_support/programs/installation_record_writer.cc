// Writes the installation record as a 32-bit installer does: HKLM\SOFTWARE\Tarnvale, value
// InstallFolder, opened without a registry-view flag, so that on 64-bit Windows the 32-bit view
// receives it through WoW64 redirection.
//
//   installation_record_writer.exe TYPE HEX_BYTES
//
// TYPE is the value type as a decimal number (1 = REG_SZ); HEX_BYTES the exact data, two hex
// digits a byte, possibly empty ("") for a value without data. Exits with 0 or the error code.
#include <windows.h>

#include <cwchar>
#include <vector>

#include "base/win/registry_key.h"
#include "launcher_proxy/installation_names.h"

namespace {

using launcher_proxy::kInstallFolderValue;
using launcher_proxy::kInstallKey;

int HexDigit(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  if (c >= L'a' && c <= L'f') return c - L'a' + 10;
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

bool ParseHex(const wchar_t* text, std::vector<BYTE>& bytes) {
  const size_t length = std::wcslen(text);
  if (length % 2 != 0) return false;
  for (size_t i = 0; i < length; i += 2) {
    const int high = HexDigit(text[i]);
    const int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes.push_back(static_cast<BYTE>(high * 16 + low));
  }
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<BYTE> data;
  if (argc != 3 || !ParseHex(argv[2], data)) return ERROR_INVALID_PARAMETER;
  const DWORD type = std::wcstoul(argv[1], nullptr, 10);
  base::win::RegistryKey key;
  const LSTATUS status = key.Create(HKEY_LOCAL_MACHINE, kInstallKey, KEY_SET_VALUE);
  if (status != ERROR_SUCCESS) return status;
  return key.WriteValue(kInstallFolderValue, type, data.data(), static_cast<DWORD>(data.size()));
}
