#ifndef TEST_SUPPORT_REGISTRY_KEY_H_
#define TEST_SUPPORT_REGISTRY_KEY_H_

#include <windows.h>

#include <string>

namespace test_support {

// Whether |root|\|subkey| can be opened for reading in |view| (KEY_WOW64_32KEY, KEY_WOW64_64KEY,
// or 0 for the caller's own view).
bool RegistryKeyExists(HKEY root, const wchar_t* subkey, REGSAM view = 0);

// A value read as text, for what an installer registered. |name| null: the key's default value.
struct RegistryString {
  LSTATUS status = ERROR_FILE_NOT_FOUND;
  DWORD type = REG_NONE;
  std::wstring value;  // Up to the first terminator.
};
RegistryString ReadRegistryString(HKEY root, const std::wstring& path, const wchar_t* name,
                                  REGSAM view = KEY_WOW64_64KEY);

}  // namespace test_support

#endif  // TEST_SUPPORT_REGISTRY_KEY_H_
