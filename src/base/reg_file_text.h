#ifndef BASE_REG_FILE_TEXT_H_
#define BASE_REG_FILE_TEXT_H_

#include <string>

namespace base {

// The text of a .reg file, as the registry editor imports it. Plain C++ with no Windows headers:
// the build's writer of the per-user files runs on the build's host.

// A name or a string, between double quotes, each backslash and double quote escaped.
inline std::wstring RegFileQuoted(const std::wstring& text) {
  std::wstring quoted = L"\"";
  for (wchar_t c : text) {
    if (c == L'\\' || c == L'"') quoted += L'\\';
    quoted += c;
  }
  return quoted + L"\"";
}

// A value's name as its line starts: "@" for the key's default value.
inline std::wstring RegFileValueName(const std::wstring& name) {
  return name.empty() ? std::wstring(L"@") : RegFileQuoted(name);
}

}  // namespace base

#endif  // BASE_REG_FILE_TEXT_H_
