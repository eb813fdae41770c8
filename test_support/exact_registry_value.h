#ifndef TEST_SUPPORT_EXACT_REGISTRY_VALUE_H_
#define TEST_SUPPORT_EXACT_REGISTRY_VALUE_H_

#include <windows.h>

#include <string>
#include <vector>

// Registry values stored with exactly the bytes a test gives. Header-only, so that the 32-bit
// record writer (test_support/programs/), which does not link test_support, uses it too.
namespace test_support {

// The UTF-16 bytes of |text|, which may hold embedded NULs; no terminator is added.
inline std::vector<BYTE> Utf16Bytes(const std::wstring& text) {
  const BYTE* bytes = reinterpret_cast<const BYTE*>(text.data());
  return std::vector<BYTE>(bytes, bytes + text.size() * sizeof(wchar_t));
}

// Stores |name| (null: the default value) of |key| with exactly |type| and |data|. Where the
// data does not end in a terminator, RegSetValueExW (Wine's, and by Wine's note Windows') adds
// one when the unit after the caller's data is 0; the data is followed by a unit that is not, so
// what is stored is |data| alone.
inline LSTATUS SetExactValue(HKEY key, const wchar_t* name, DWORD type, std::vector<BYTE> data) {
  const DWORD byte_count = static_cast<DWORD>(data.size());
  data.insert(data.end(), {0xFF, 0xFF});
  return ::RegSetValueExW(key, name, 0, type, byte_count == 0 ? nullptr : data.data(), byte_count);
}

}  // namespace test_support

#endif  // TEST_SUPPORT_EXACT_REGISTRY_VALUE_H_
