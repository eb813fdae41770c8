#ifndef SCHEME_REGISTRATION_SAME_FILE_H_
#define SCHEME_REGISTRATION_SAME_FILE_H_

#include <cstdint>
#include <string>

namespace scheme_registration {

// |path| made absolute and canonical by GetFullPathNameW (doubled separators, "." and ".."
// resolved); empty when |path| is not a full path (drive and root, or a UNC share), since a
// relative one would depend on the caller's current directory.
std::wstring NormalizedFullPath(const std::wstring& path);

// |path| with its short (8.3) names expanded by GetLongPathNameW: the whole path while the file
// exists, else its folder (a file that is gone has no name left to expand); as it was when
// neither can be.
std::wstring LongPathOf(const std::wstring& path);

// What the file system says a file is: a volume serial number and a file ID, each kind of ID
// compared only with its own kind.
struct FileIdentity {
  enum class Kind {
    kFileId128,  // GetFileInformationByHandleEx's FileIdInfo: unique on the volume (ReFS too).
    kFileIndex,  // BY_HANDLE_FILE_INFORMATION's, where the file system has no 128-bit ID.
  };
  Kind kind = Kind::kFileIndex;
  std::uint64_t volume = 0;
  std::uint8_t id[16] = {};
};

// Whether |path| names an existing file (not a folder), and what it is.
bool IdentifyFile(const std::wstring& path, FileIdentity& identity);

// Whether |path| names an existing file (not a folder), as IdentifyFile finds it.
bool OnDisk(const std::wstring& path);

// The same file: the same kind of ID, on the same volume, with the same ID.
bool SameIdentity(const FileIdentity& a, const FileIdentity& b);

// Whether two full paths name one file: the same once normalised and their short names expanded,
// compared without regard to case (ordinal, as the file system does), or, when both exist, the
// same file identity (another spelling: another drive letter, a junction, a link to the file).
bool SameFile(const std::wstring& a, const std::wstring& b);

// Whether |path|'s file name, its short name expanded, is the proxy's
// (launcher_proxy::kProxyFileName), in any letter case.
bool NamesAProxy(const std::wstring& path);

}  // namespace scheme_registration

#endif  // SCHEME_REGISTRATION_SAME_FILE_H_
