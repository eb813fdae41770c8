#include "test_support/executable_facts.h"

#include <windows.h>

#include <cstddef>
#include <cstring>

#include "base/win/scoped_handle.h"

namespace test_support {
namespace {

bool ReadWholeFile(const std::wstring& path, std::string& bytes) {
  base::win::ScopedHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsValid()) return false;
  char buffer[65536];
  DWORD read = 0;
  while (::ReadFile(file.Get(), buffer, sizeof(buffer), &read, nullptr) && read > 0) {
    bytes.append(buffer, read);
  }
  return true;
}

// The image's headers, and its addresses mapped to file offsets, with every bound checked: the
// benchmark may be pointed at any file.
class ImageFile {
 public:
  explicit ImageFile(const std::string& bytes) : bytes_(bytes) {}

  bool ReadHeaders() {
    IMAGE_DOS_HEADER dos;
    if (!Copy(0, dos) || dos.e_magic != IMAGE_DOS_SIGNATURE) return false;
    nt_offset_ = static_cast<size_t>(dos.e_lfanew);
    return Copy(nt_offset_, nt_) && nt_.Signature == IMAGE_NT_SIGNATURE &&
           nt_.OptionalHeader.Magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC;
  }

  WORD machine() const { return nt_.FileHeader.Machine; }
  WORD subsystem() const { return nt_.OptionalHeader.Subsystem; }
  const IMAGE_OPTIONAL_HEADER64& optional_header() const { return nt_.OptionalHeader; }

  DWORD DirectoryAddress(int index) const {
    return nt_.OptionalHeader.DataDirectory[index].VirtualAddress;
  }

  // Copies the |T| at relative virtual address |rva|.
  template <typename T>
  bool CopyAt(DWORD rva, T& out) const {
    size_t offset = 0;
    return FileOffset(rva, offset) && Copy(offset, out);
  }

  bool NameAt(DWORD rva, std::string& name) const {
    size_t offset = 0;
    if (!FileOffset(rva, offset)) return false;
    const size_t end = bytes_.find('\0', offset);
    if (end == std::string::npos) return false;
    name = bytes_.substr(offset, end - offset);
    return true;
  }

 private:
  template <typename T>
  bool Copy(size_t offset, T& out) const {
    if (offset > bytes_.size() || bytes_.size() - offset < sizeof(T)) return false;
    std::memcpy(&out, bytes_.data() + offset, sizeof(T));
    return true;
  }

  bool FileOffset(DWORD rva, size_t& offset) const {
    const size_t sections = nt_offset_ + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) +
                            nt_.FileHeader.SizeOfOptionalHeader;
    for (WORD i = 0; i < nt_.FileHeader.NumberOfSections; ++i) {
      IMAGE_SECTION_HEADER section;
      if (!Copy(sections + i * sizeof(section), section)) return false;
      if (rva >= section.VirtualAddress && rva < section.VirtualAddress + section.SizeOfRawData) {
        offset = rva - section.VirtualAddress + section.PointerToRawData;
        return offset < bytes_.size();
      }
    }
    return false;
  }

  const std::string& bytes_;
  size_t nt_offset_ = 0;
  IMAGE_NT_HEADERS64 nt_ = {};
};

// Collects the DLL names of a descriptor table that ends with a zeroed entry.
template <typename Descriptor, typename NameOf>
bool ReadDllNames(const ImageFile& image, int directory, NameOf name_of,
                  std::vector<std::string>& names) {
  const DWORD start = image.DirectoryAddress(directory);
  if (start == 0) return true;
  for (DWORD rva = start;; rva += sizeof(Descriptor)) {
    Descriptor descriptor;
    if (!image.CopyAt(rva, descriptor)) return false;
    if (name_of(descriptor) == 0) return true;
    std::string name;
    if (!image.NameAt(name_of(descriptor), name)) return false;
    names.push_back(name);
  }
}

// The load configuration's fields that its recorded size covers; a missing one reads as zero.
// Offsets of the 64-bit layout, which older SDK headers declare only in part.
bool ReadLoadConfig(const ImageFile& image, ExecutableFacts& facts) {
  const size_t kSecurityCookieOffset = 0x58;
  const size_t kGuardFlagsOffset = 0x90;
  const DWORD rva = image.DirectoryAddress(IMAGE_DIRECTORY_ENTRY_LOAD_CONFIG);
  if (rva == 0) return true;
  unsigned char config[kGuardFlagsOffset + sizeof(DWORD)] = {};
  DWORD size = 0;
  if (!image.CopyAt(rva, size)) return false;
  for (size_t i = 0; i < sizeof(config) && i < size; ++i) {
    if (!image.CopyAt(static_cast<DWORD>(rva + i), config[i])) return false;
  }
  std::memcpy(&facts.security_cookie, config + kSecurityCookieOffset, sizeof(ULONGLONG));
  std::memcpy(&facts.guard_flags, config + kGuardFlagsOffset, sizeof(DWORD));
  return true;
}

}  // namespace

bool ReadExecutableFacts(const std::wstring& path, ExecutableFacts& facts) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return false;
  ImageFile image(bytes);
  if (!image.ReadHeaders()) return false;
  facts.size_bytes = bytes.size();
  facts.machine = image.machine();
  facts.subsystem = image.subsystem();
  const IMAGE_OPTIONAL_HEADER64& header = image.optional_header();
  facts.dll_characteristics = header.DllCharacteristics;
  facts.subsystem_version_major = header.MajorSubsystemVersion;
  facts.subsystem_version_minor = header.MinorSubsystemVersion;
  facts.os_version_major = header.MajorOperatingSystemVersion;
  facts.os_version_minor = header.MinorOperatingSystemVersion;
  if (!ReadLoadConfig(image, facts)) return false;
  return ReadDllNames<IMAGE_IMPORT_DESCRIPTOR>(
             image, IMAGE_DIRECTORY_ENTRY_IMPORT,
             [](const IMAGE_IMPORT_DESCRIPTOR& d) { return d.Name; }, facts.imported_dlls) &&
         ReadDllNames<IMAGE_DELAYLOAD_DESCRIPTOR>(
             image, IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT,
             [](const IMAGE_DELAYLOAD_DESCRIPTOR& d) { return d.DllNameRVA; },
             facts.delay_loaded_dlls);
}

}  // namespace test_support
