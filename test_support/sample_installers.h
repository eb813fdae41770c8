#ifndef TEST_SUPPORT_SAMPLE_INSTALLERS_H_
#define TEST_SUPPORT_SAMPLE_INSTALLERS_H_

#include <string>

#include "test_support/package_names.h"
#include "test_support/registry_key.h"

// The NSIS and Inno Setup kits' sample installers as the tests run them: each tool's silent
// switches, the Uninstall entry each writes, and its uninstaller run from that entry, as Apps
// would run it.
namespace test_support {

struct SampleInstaller {
  const wchar_t* silent;         // the tool's usual switches, for setup and its uninstaller
  const wchar_t* uninstall_key;  // HKLM, 32-bit view: both are 32-bit installers
  // The switch that installs into |folder|, as a user types it.
  std::wstring (*folder_switch)(const std::wstring& folder);
};

// NSIS takes /D= last and unquoted.
inline std::wstring NsisFolderSwitch(const std::wstring& folder) { return L"/D=" + folder; }
inline std::wstring InnoFolderSwitch(const std::wstring& folder) {
  return L"/DIR=\"" + folder + L"\"";
}

inline constexpr SampleInstaller kNsisSample = {L"/S", kNsisSampleUninstallKey, NsisFolderSwitch};
inline constexpr SampleInstaller kInnoSample = {L"/VERYSILENT /SUPPRESSMSGBOXES /NORESTART",
                                                kInnoSampleUninstallKey, InnoFolderSwitch};

// |name| of the sample's Uninstall entry.
RegistryString UninstallValue(const SampleInstaller& sample, const wchar_t* name);
bool UninstallEntryExists(const SampleInstaller& sample);

// The program that an UninstallString names: the first quoted part of |command|; empty when it
// does not start with a quote.
std::wstring UninstallerIn(const std::wstring& command);

// Runs the Uninstall entry's command with the sample's silent switches and |options|, and waits
// until the uninstaller has removed the entry and itself (both tools finish from a copy of it);
// either left is a test failure.
void RunUninstallEntry(const SampleInstaller& sample, const std::wstring& options = std::wstring());

}  // namespace test_support

#endif  // TEST_SUPPORT_SAMPLE_INSTALLERS_H_
