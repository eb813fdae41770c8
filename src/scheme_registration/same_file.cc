#include "scheme_registration/same_file.h"

#include <windows.h>

#include "base/win/scoped_handle.h"
#include "scheme_registration/scheme_names.h"

namespace scheme_registration {
namespace {

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// "X:\..." or "\\server\share\..." (also "\\?\..."): not relative to a current directory.
bool IsFullPath(const std::wstring& path) {
  if (path.size() >= 3 && path[1] == L':' && IsSeparator(path[2])) {
    return (path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z');
  }
  return path.size() >= 3 && IsSeparator(path[0]) && IsSeparator(path[1]);
}

bool EqualIgnoringCase(const std::wstring& a, const std::wstring& b) {
  return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

struct FileIdentity {
  DWORD volume = 0;
  DWORD index_high = 0;
  DWORD index_low = 0;
};

// Opened for its attributes only, sharing everything, so that a running or locked file is read
// too; a folder does not count.
bool IdentifyFile(const std::wstring& path, FileIdentity& identity) {
  base::win::ScopedHandle file(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                             nullptr, OPEN_EXISTING, 0, nullptr));
  if (!file.IsValid()) return false;
  BY_HANDLE_FILE_INFORMATION information = {};
  if (!::GetFileInformationByHandle(file.Get(), &information)) return false;
  if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  identity.volume = information.dwVolumeSerialNumber;
  identity.index_high = information.nFileIndexHigh;
  identity.index_low = information.nFileIndexLow;
  return true;
}

}  // namespace

std::wstring NormalizedFullPath(const std::wstring& path) {
  if (!IsFullPath(path)) return std::wstring();
  const DWORD needed = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return std::wstring();
  std::wstring full(needed, L'\0');
  const DWORD length = ::GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return std::wstring();
  full.resize(length);
  // A doubled separator inside the path is one folder boundary to the file system; the full-path
  // function keeps it on some systems, so it is folded here (a UNC path keeps its leading two).
  std::wstring folded;
  folded.reserve(full.size());
  for (size_t i = 0; i < full.size(); ++i) {
    if (i > 1 && IsSeparator(full[i]) && IsSeparator(folded.back())) continue;
    folded += full[i] == L'/' ? L'\\' : full[i];
  }
  return folded;
}

bool SameFile(const std::wstring& a, const std::wstring& b) {
  const std::wstring full_a = NormalizedFullPath(a);
  const std::wstring full_b = NormalizedFullPath(b);
  if (full_a.empty() || full_b.empty()) return false;
  if (EqualIgnoringCase(full_a, full_b)) return true;
  FileIdentity identity_a, identity_b;
  return IdentifyFile(full_a, identity_a) && IdentifyFile(full_b, identity_b) &&
         identity_a.volume == identity_b.volume && identity_a.index_high == identity_b.index_high &&
         identity_a.index_low == identity_b.index_low;
}

bool NamesAProxy(const std::wstring& path) {
  const size_t separator = path.find_last_of(L"\\/");
  const std::wstring name = separator == std::wstring::npos ? path : path.substr(separator + 1);
  return EqualIgnoringCase(name, launcher_proxy::kProxyFileName);
}

}  // namespace scheme_registration
