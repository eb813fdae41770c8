#include "test_support/sample_installers.h"

#include <windows.h>

#include "gtest/gtest.h"
#include "test_support/machine_state.h"
#include "test_support/test_files.h"
#include "test_support/test_processes.h"

namespace test_support {

RegistryString UninstallValue(const SampleInstaller& sample, const wchar_t* name) {
  return ReadRegistryString(HKEY_LOCAL_MACHINE, sample.uninstall_key, name, KEY_WOW64_32KEY);
}

bool UninstallEntryExists(const SampleInstaller& sample) {
  return RegistryKeyExists(HKEY_LOCAL_MACHINE, sample.uninstall_key, KEY_WOW64_32KEY);
}

std::wstring UninstallerIn(const std::wstring& command) {
  if (command.empty() || command.front() != L'"') return std::wstring();
  const size_t end = command.find(L'"', 1);
  return end == std::wstring::npos ? std::wstring() : command.substr(1, end - 1);
}

void RunUninstallEntry(const SampleInstaller& sample, const std::wstring& options) {
  if (!MayChangeMachine()) return;
  const RegistryString command = UninstallValue(sample, L"UninstallString");
  ASSERT_EQ(command.status, ERROR_SUCCESS) << "no Uninstall entry";
  const std::wstring uninstaller = UninstallerIn(command.value);
  ASSERT_FALSE(uninstaller.empty()) << "an UninstallString without a quoted program";
  EXPECT_EQ(RunProcess(uninstaller, command.value + L" " + sample.silent +
                                        (options.empty() ? L"" : L" " + options)),
            0u);
  for (int i = 0; i < 600 && (PathExists(uninstaller) || UninstallEntryExists(sample)); ++i) {
    ::Sleep(50);
  }
  EXPECT_FALSE(UninstallEntryExists(sample));
  EXPECT_FALSE(PathExists(uninstaller));
}

}  // namespace test_support
