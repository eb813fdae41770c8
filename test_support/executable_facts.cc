#include "test_support/executable_facts.h"

#include <windows.h>

#include <cstddef>
#include <cstring>

#include "test_support/test_files.h"

namespace test_support {
namespace {

// The optional header's fields that both image kinds have, PE32 and PE32+ alike.
template <typename Header>
void TakeOptionalHeader(const Header& header, ExecutableFacts& facts) {
  facts.subsystem = header.Subsystem;
  facts.dll_characteristics = header.DllCharacteristics;
  facts.subsystem_version_major = header.MajorSubsystemVersion;
  facts.subsystem_version_minor = header.MinorSubsystemVersion;
  facts.os_version_major = header.MajorOperatingSystemVersion;
  facts.os_version_minor = header.MinorOperatingSystemVersion;
}

// The image's headers, and its addresses mapped to file offsets, with every bound checked: the
// benchmark may be pointed at any file.
class ImageFile {
 public:
  explicit ImageFile(const std::string& bytes) : bytes_(bytes) {}

  // Reads the headers into |facts|; false when they are not a well-formed image's.
  bool ReadHeaders(ExecutableFacts& facts) {
    IMAGE_DOS_HEADER dos;
    if (!Copy(0, dos) || dos.e_magic != IMAGE_DOS_SIGNATURE) return false;
    nt_offset_ = static_cast<size_t>(dos.e_lfanew);
    DWORD signature = 0;
    if (!Copy(nt_offset_, signature) || signature != IMAGE_NT_SIGNATURE ||
        !Copy(nt_offset_ + sizeof(signature), file_header_)) {
      return false;
    }
    facts.machine = file_header_.Machine;
    const size_t optional_offset = nt_offset_ + offsetof(IMAGE_NT_HEADERS64, OptionalHeader);
    WORD magic = 0;
    if (!Copy(optional_offset, magic)) return false;
    facts.is_64_bit = magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC;
    if (facts.is_64_bit) return ReadOptionalHeader<IMAGE_OPTIONAL_HEADER64>(optional_offset, facts);
    return magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC &&
           ReadOptionalHeader<IMAGE_OPTIONAL_HEADER32>(optional_offset, facts);
  }

  DWORD DirectoryAddress(int index) const {
    return static_cast<DWORD>(index) < directory_count_ ? directories_[index].VirtualAddress : 0;
  }
  DWORD DirectorySize(int index) const {
    return static_cast<DWORD>(index) < directory_count_ ? directories_[index].Size : 0;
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
  template <typename Header>
  bool ReadOptionalHeader(size_t offset, ExecutableFacts& facts) {
    Header header;
    if (!Copy(offset, header)) return false;
    TakeOptionalHeader(header, facts);
    directory_count_ = header.NumberOfRvaAndSizes < IMAGE_NUMBEROF_DIRECTORY_ENTRIES
                           ? header.NumberOfRvaAndSizes
                           : IMAGE_NUMBEROF_DIRECTORY_ENTRIES;
    std::memcpy(directories_, header.DataDirectory, directory_count_ * sizeof(directories_[0]));
    return true;
  }

  template <typename T>
  bool Copy(size_t offset, T& out) const {
    if (offset > bytes_.size() || bytes_.size() - offset < sizeof(T)) return false;
    std::memcpy(&out, bytes_.data() + offset, sizeof(T));
    return true;
  }

  bool FileOffset(DWORD rva, size_t& offset) const {
    // The section table follows the optional header, of either kind, at the same place.
    const size_t sections = nt_offset_ + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) +
                            file_header_.SizeOfOptionalHeader;
    for (WORD i = 0; i < file_header_.NumberOfSections; ++i) {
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
  IMAGE_FILE_HEADER file_header_ = {};
  DWORD directory_count_ = 0;
  IMAGE_DATA_DIRECTORY directories_[IMAGE_NUMBEROF_DIRECTORY_ENTRIES] = {};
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

// The load configuration's fields that its stated size covers; a missing one reads as zero.
// Offsets of the 64-bit and the 32-bit layout, which older SDK headers declare only in part; the
// cookie's address is as wide as the image's addresses.
bool ReadLoadConfig(const ImageFile& image, ExecutableFacts& facts) {
  const bool wide = facts.is_64_bit;
  const size_t security_cookie_offset = wide ? 0x58 : 0x3C;
  const size_t guard_flags_offset = wide ? 0x90 : 0x58;
  const size_t kLargestEnd = 0x90 + sizeof(DWORD);
  const DWORD rva = image.DirectoryAddress(IMAGE_DIRECTORY_ENTRY_LOAD_CONFIG);
  if (rva == 0) return true;
  unsigned char config[kLargestEnd] = {};
  DWORD size = 0;
  if (!image.CopyAt(rva, size)) return false;
  for (size_t i = 0; i < sizeof(config) && i < size; ++i) {
    if (!image.CopyAt(static_cast<DWORD>(rva + i), config[i])) return false;
  }
  std::memcpy(&facts.security_cookie, config + security_cookie_offset,
              wide ? sizeof(ULONGLONG) : sizeof(DWORD));
  std::memcpy(&facts.guard_flags, config + guard_flags_offset, sizeof(DWORD));
  return true;
}

}  // namespace

bool ReadExecutableFacts(const std::wstring& path, ExecutableFacts& facts) {
  // A file that cannot be read gives no bytes, and no headers to read.
  return ReadExecutableFactsFromBytes(ReadFileBytes(path), facts);
}

bool ReadExecutableFactsFromBytes(const std::string& bytes, ExecutableFacts& facts) {
  ImageFile image(bytes);
  if (!image.ReadHeaders(facts)) return false;
  facts.size_bytes = bytes.size();
  // Its address is a file offset, not an address in the image: only its size is read.
  facts.certificate_table_bytes = image.DirectorySize(IMAGE_DIRECTORY_ENTRY_SECURITY);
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
