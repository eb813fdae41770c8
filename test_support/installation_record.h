#ifndef TEST_SUPPORT_INSTALLATION_RECORD_H_
#define TEST_SUPPORT_INSTALLATION_RECORD_H_

#include <windows.h>

#include <string>
#include <vector>

#include "test_support/exact_registry_value.h"

// The installation record (launcher_proxy/installation_names.h) as the tests and the benchmark
// write it. These calls change the machine without asking its guard: lay an installation down
// through InstallationBuilder (installation_builder.h), which asks.
namespace test_support {

enum class RecordWriter {
  // A 32-bit program (as the installer is), installation_record_writer.exe, writes it without
  // naming a registry view, so WoW64 puts it in the 32-bit view.
  k32BitInstaller,
  // This 64-bit process writes it to the 64-bit view, where no 32-bit installer can.
  k64BitProgram,
};

// Writes the installation record with exactly |type| and |data| (SetExactValue, in
// exact_registry_value.h); the 32-bit writer is taken from |programs_folder|. Returns
// ERROR_SUCCESS, the writer's error, or the error of starting it.
DWORD WriteInstallationRecordUnguarded(const std::wstring& programs_folder, DWORD type,
                                       const std::vector<BYTE>& data, RecordWriter writer);

// The folder the record holds, as the proxy reads it (HKLM, 32-bit view), up to its first
// terminator; empty when there is none.
std::wstring RecordedInstallFolder();

// Whether the record's key is present in |view| (KEY_WOW64_32KEY or KEY_WOW64_64KEY).
bool InstallationRecordKeyExists(REGSAM view);

}  // namespace test_support

#endif  // TEST_SUPPORT_INSTALLATION_RECORD_H_
