#ifndef TEST_SUPPORT_TEST_INSTALLATION_RECORD_H_
#define TEST_SUPPORT_TEST_INSTALLATION_RECORD_H_

#include <windows.h>

#include <string>
#include <vector>

#include "test_support/installation_record.h"

// The installation record of the test installation (launcher_proxy/installation_names.h), written
// only where test_support/machine_state.h allows it.
namespace test_support {

enum class RecordWriter {
  // A 32-bit program (as the installer is) writes it without naming a registry view, so WoW64
  // puts it in the 32-bit view.
  k32BitInstaller,
  // This 64-bit test writes it to the 64-bit view, where no 32-bit installer can.
  k64BitProgram,
};

// The record, written with the exact type and bytes given. Where the data does not end in a
// terminator, RegSetValueExW (Wine's, and by Wine's note Windows') adds one when the unit after
// the caller's data is 0; both writers follow the data with a unit that is not, so what is
// stored is |data| alone.
void WriteInstallRecord(DWORD type, const std::vector<BYTE>& data,
                        RecordWriter writer = RecordWriter::k32BitInstaller);
// Whether the record's key is present in |view| (KEY_WOW64_32KEY or KEY_WOW64_64KEY).
bool InstallRecordKeyExists(REGSAM view);
void DeleteInstallRecord();

// Installs the recording launcher in |folder| (ending with '\') and records |folder| as the
// installation folder.
void InstallRecordedLauncher(const std::wstring& folder);

}  // namespace test_support

#endif  // TEST_SUPPORT_TEST_INSTALLATION_RECORD_H_
