#ifndef TEST_SUPPORT_EXECUTABLE_FACTS_H_
#define TEST_SUPPORT_EXECUTABLE_FACTS_H_

#include <windows.h>

#include <string>
#include <vector>

namespace test_support {

// What an executable's file, 32-bit or 64-bit, says before it runs: its kind, whether it is
// signed and the DLLs it needs. The one PE reader of the tests and the benchmark.
struct ExecutableFacts {
  size_t size_bytes = 0;
  WORD machine = 0;              // IMAGE_FILE_MACHINE_*
  bool is_64_bit = false;        // A PE32+ optional header.
  WORD subsystem = 0;            // IMAGE_SUBSYSTEM_*
  WORD dll_characteristics = 0;  // IMAGE_DLLCHARACTERISTICS_*
  WORD subsystem_version_major = 0;
  WORD subsystem_version_minor = 0;
  WORD os_version_major = 0;
  WORD os_version_minor = 0;
  // The size of the certificate table (the Authenticode signature); 0 when it is not signed.
  DWORD certificate_table_bytes = 0;
  // From the load configuration directory, where the linker puts one; 0 when there is none.
  ULONGLONG security_cookie = 0;           // Address of the stack cookie of /GS.
  DWORD guard_flags = 0;                   // IMAGE_GUARD_*
  std::vector<std::string> imported_dlls;  // From the import directory, in its order.
  std::vector<std::string> delay_loaded_dlls;
};

// False when the file cannot be read or is not a well-formed 32-bit or 64-bit image.
bool ReadExecutableFacts(const std::wstring& path, ExecutableFacts& facts);
// The same for an image already read into memory.
bool ReadExecutableFactsFromBytes(const std::string& image, ExecutableFacts& facts);

}  // namespace test_support

#endif  // TEST_SUPPORT_EXECUTABLE_FACTS_H_
