#ifndef TEST_SUPPORT_REGISTRY_KEY_H_
#define TEST_SUPPORT_REGISTRY_KEY_H_

#include <windows.h>

namespace test_support {

// Whether |root|\|subkey| can be opened for reading in |view| (KEY_WOW64_32KEY, KEY_WOW64_64KEY,
// or 0 for the caller's own view).
bool RegistryKeyExists(HKEY root, const wchar_t* subkey, REGSAM view = 0);

}  // namespace test_support

#endif  // TEST_SUPPORT_REGISTRY_KEY_H_
