#ifndef TEST_SUPPORT_EXACT_REGISTRY_VALUE_H_
#define TEST_SUPPORT_EXACT_REGISTRY_VALUE_H_

#include <windows.h>

#include <string>
#include <vector>

#include "base/win/registry_key.h"

// Registry values stored with exactly the bytes a test gives.
namespace test_support {

// The UTF-16 bytes of |text|, which may hold embedded NULs; no terminator is added.
inline std::vector<BYTE> Utf16Bytes(const std::wstring& text) {
  const BYTE* bytes = reinterpret_cast<const BYTE*>(text.data());
  return std::vector<BYTE>(bytes, bytes + text.size() * sizeof(wchar_t));
}

// Stores |name| (null: the default value) of |key| with exactly |type| and |data|: no terminator
// is added to a string's (base/win/registry_key.h).
inline LSTATUS SetExactValue(HKEY key, const wchar_t* name, DWORD type,
                             const std::vector<BYTE>& data) {
  return base::win::WriteExactValue(key, name, type, data.data(), static_cast<DWORD>(data.size()));
}

}  // namespace test_support

#endif  // TEST_SUPPORT_EXACT_REGISTRY_VALUE_H_
