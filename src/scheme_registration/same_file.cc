#include "scheme_registration/same_file.h"

#include <windows.h>

#include <cstring>

#include "base/win/full_path.h"
#include "base/win/ignoring_case.h"
#include "base/win/scoped_handle.h"
#include "scheme_registration/scheme_names.h"

namespace scheme_registration {
namespace {

using base::win::EqualIgnoringCase;
using base::win::IsFullPath;

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// |path|'s name with its short names expanded, or empty when Windows cannot say.
std::wstring ExpandedOrEmpty(const std::wstring& path) {
  const DWORD needed = ::GetLongPathNameW(path.c_str(), nullptr, 0);
  if (needed == 0) return std::wstring();
  std::wstring expanded(needed, L'\0');
  const DWORD length = ::GetLongPathNameW(path.c_str(), expanded.data(), needed);
  if (length == 0 || length >= needed) return std::wstring();
  expanded.resize(length);
  return expanded;
}

std::wstring FileNameOf(const std::wstring& path) {
  const size_t separator = path.find_last_of(L"\\/");
  return separator == std::wstring::npos ? path : path.substr(separator + 1);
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

std::wstring LongPathOf(const std::wstring& path) {
  std::wstring expanded = ExpandedOrEmpty(path);
  if (!expanded.empty()) return expanded;
  const size_t separator = path.find_last_of(L"\\/");
  if (separator == std::wstring::npos || separator == 0) return path;
  const std::wstring folder = ExpandedOrEmpty(path.substr(0, separator));
  return folder.empty() ? path : folder + path.substr(separator);
}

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
  identity = FileIdentity();
  FILE_ID_INFO id_information = {};
  if (::GetFileInformationByHandleEx(file.Get(), FileIdInfo, &id_information,
                                     sizeof(id_information))) {
    identity.kind = FileIdentity::Kind::kFileId128;
    identity.volume = id_information.VolumeSerialNumber;
    static_assert(sizeof(id_information.FileId.Identifier) == sizeof(identity.id), "128 bits");
    std::memcpy(identity.id, id_information.FileId.Identifier, sizeof(identity.id));
    return true;
  }
  // The file index is unique only where the file system has no 128-bit ID to give (FAT, older
  // systems); on ReFS it is not, which is why it comes second.
  identity.kind = FileIdentity::Kind::kFileIndex;
  identity.volume = information.dwVolumeSerialNumber;
  const std::uint64_t index =
      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
  std::memcpy(identity.id, &index, sizeof(index));
  return true;
}

bool OnDisk(const std::wstring& path) {
  FileIdentity identity;
  return IdentifyFile(path, identity);
}

bool SameIdentity(const FileIdentity& a, const FileIdentity& b) {
  return a.kind == b.kind && a.volume == b.volume && std::memcmp(a.id, b.id, sizeof(a.id)) == 0;
}

bool SameFile(const std::wstring& a, const std::wstring& b) {
  const std::wstring full_a = NormalizedFullPath(a);
  const std::wstring full_b = NormalizedFullPath(b);
  if (full_a.empty() || full_b.empty()) return false;
  if (EqualIgnoringCase(full_a, full_b)) return true;
  if (EqualIgnoringCase(LongPathOf(full_a), LongPathOf(full_b))) return true;
  FileIdentity identity_a, identity_b;
  return IdentifyFile(full_a, identity_a) && IdentifyFile(full_b, identity_b) &&
         SameIdentity(identity_a, identity_b);
}

bool NamesAProxy(const std::wstring& path) {
  if (EqualIgnoringCase(FileNameOf(path), launcher_proxy::kProxyFileName)) return true;
  // A short name ("TARNVA~1.EXE") is the proxy's only once Windows expands it.
  return FileNameOf(path).find(L'~') != std::wstring::npos &&
         EqualIgnoringCase(FileNameOf(LongPathOf(path)), launcher_proxy::kProxyFileName);
}

}  // namespace scheme_registration
