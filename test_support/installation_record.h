#ifndef TEST_SUPPORT_INSTALLATION_RECORD_H_
#define TEST_SUPPORT_INSTALLATION_RECORD_H_

#include <windows.h>

#include <string>
#include <vector>

namespace test_support {

// Writes the installation record (launcher_proxy/installation_names.h) with exactly |type| and
// |data| as a 32-bit installer does: through installation_record_writer.exe from |binary_folder|, a
// 32-bit program that names no registry view, so that WoW64 puts the record in the 32-bit view.
// Returns ERROR_SUCCESS, the writer's error, or the error of starting it.
DWORD WriteInstallRecordAs32BitInstaller(const std::wstring& binary_folder, DWORD type,
                                         const std::vector<BYTE>& data);

// The UTF-16 bytes of |text|, which may hold embedded NULs; no terminator is added.
std::vector<BYTE> Utf16Bytes(const std::wstring& text);

}  // namespace test_support

#endif  // TEST_SUPPORT_INSTALLATION_RECORD_H_
