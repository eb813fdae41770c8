#include "test_support/installation_record.h"

#include "base/win/registry_key.h"
#include "launcher_proxy/installation_names.h"
#include "test_support/program_start.h"
#include "test_support/registry_key.h"

namespace test_support {
namespace {

using launcher_proxy::kInstallFolderValue;
using launcher_proxy::kInstallKey;

const wchar_t kRecordWriter[] = L"installation_record_writer.exe";
const DWORD kWriterTimeoutMs = 30000;

DWORD WriteAs32BitInstaller(const std::wstring& programs_folder, DWORD type,
                            const std::vector<BYTE>& data) {
  // installation_record_writer.exe TYPE HEX_BYTES, two hex digits a byte.
  static const wchar_t kHex[] = L"0123456789abcdef";
  std::wstring command_line = std::wstring(kRecordWriter) + L" " + std::to_wstring(type) + L" \"";
  for (BYTE b : data) {
    command_line += kHex[b >> 4];
    command_line += kHex[b & 15];
  }
  command_line += L"\"";
  const StartedProgram started =
      StartProgram(programs_folder + kRecordWriter, command_line, std::wstring(), CREATE_NO_WINDOW);
  if (!started.process.IsValid()) return started.error;
  // Waited for here, not with WaitForExitCode: the benchmark writes records too, without gtest.
  DWORD status = ERROR_TIMEOUT;
  if (::WaitForSingleObject(started.process.Get(), kWriterTimeoutMs) == WAIT_OBJECT_0) {
    ::GetExitCodeProcess(started.process.Get(), &status);
  } else {
    ::TerminateProcess(started.process.Get(), ERROR_TIMEOUT);
  }
  return status;
}

DWORD WriteAs64BitProgram(DWORD type, const std::vector<BYTE>& data) {
  base::win::RegistryKey key;
  const LSTATUS status =
      key.Create(HKEY_LOCAL_MACHINE, kInstallKey, KEY_SET_VALUE | KEY_WOW64_64KEY);
  if (status != ERROR_SUCCESS) return status;
  return key.WriteValue(kInstallFolderValue, type, data.data(), static_cast<DWORD>(data.size()));
}

}  // namespace

DWORD WriteInstallationRecordUnguarded(const std::wstring& programs_folder, DWORD type,
                                       const std::vector<BYTE>& data, RecordWriter writer) {
  if (writer == RecordWriter::k32BitInstaller) {
    return WriteAs32BitInstaller(programs_folder, type, data);
  }
  return WriteAs64BitProgram(type, data);
}

std::wstring RecordedInstallFolder() {
  return ReadRegistryString(HKEY_LOCAL_MACHINE, kInstallKey, kInstallFolderValue, KEY_WOW64_32KEY)
      .value;
}

bool InstallationRecordKeyExists(REGSAM view) {
  return RegistryKeyExists(HKEY_LOCAL_MACHINE, kInstallKey, view);
}

}  // namespace test_support
