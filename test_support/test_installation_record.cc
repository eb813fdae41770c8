#include "test_support/test_installation_record.h"

#include "base/win/scoped_handle.h"
#include "gtest/gtest.h"
#include "launcher_proxy/installation_names.h"
#include "test_support/machine_state.h"
#include "test_support/test_files.h"

namespace test_support {

using launcher_proxy::kInstallFolderValue;
using launcher_proxy::kInstallKey;

void WriteInstallRecord(DWORD type, const std::vector<BYTE>& data, RecordWriter writer) {
  if (!MayChangeMachine()) return;
  if (writer == RecordWriter::k32BitInstaller) {
    ASSERT_EQ(WriteInstallRecordAs32BitInstaller(BinaryFolder(), type, data),
              static_cast<DWORD>(ERROR_SUCCESS))
        << "the 32-bit record writer failed";
    return;
  }
  base::win::ScopedRegistryKey key;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kInstallKey, 0, nullptr, 0,
                              KEY_SET_VALUE | KEY_WOW64_64KEY, nullptr, key.Receive(), nullptr),
            ERROR_SUCCESS);
  std::vector<BYTE> followed = data;
  followed.insert(followed.end(), {0xFF, 0xFF});  // Not a terminator: see the header.
  ASSERT_EQ(::RegSetValueExW(key.Get(), kInstallFolderValue, 0, type, followed.data(),
                             static_cast<DWORD>(data.size())),
            ERROR_SUCCESS);
}

bool InstallRecordKeyExists(REGSAM view) {
  return GuardedState::RegistryKey(HKEY_LOCAL_MACHINE, L"HKLM", kInstallKey, view).Exists();
}

void DeleteInstallRecord() {
  if (!MayChangeMachine()) return;
  for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
    GuardedState::RegistryKey(HKEY_LOCAL_MACHINE, L"HKLM", kInstallKey, view).Remove();
  }
}

void InstallRecordedLauncher(const std::wstring& folder) {
  InstallLauncherIn(folder);
  WriteInstallRecord(REG_SZ, Utf16Bytes(folder + L'\0'));
}

}  // namespace test_support
