#include "test_support/machine_state.h"

#include <msi.h>

#include "base/file_attributes.h"
#include "base/utf.h"
#include "base/win/registry_key.h"
#include "base/win/scoped_handle.h"
#include "base/win/wine_detection.h"
#include "gtest/gtest.h"
#include "launcher_proxy/installation_names.h"
#include "scheme_registration/scheme_names.h"
#include "test_support/installed_products.h"
#include "test_support/package_names.h"
#include "test_support/registry_key.h"
#include "test_support/test_names.h"
#include "test_support/test_paths.h"

namespace test_support {
namespace {

using base::WideToUtf8;
using launcher_proxy::kInstallKey;
using launcher_proxy::kProgIdKey;
using launcher_proxy::kRegisteredApplicationsKey;
using launcher_proxy::kRegisteredApplicationValue;
using launcher_proxy::kSchemeKey;
using launcher_proxy::kUrlAssociationKey;

// The package registers the scheme per machine and remembers its folder; the per-user scheme is
// the package's documented alternative.

// Deletes |long_form| (a \\?\ path, so depth is no limit) and everything in it, without
// following links out of it.
void DeleteTreeNow(const std::wstring& long_form) {
  WIN32_FIND_DATAW entry;
  const base::win::ScopedFindHandle find(::FindFirstFileW((long_form + L"\\*").c_str(), &entry));
  if (find.IsValid()) {
    do {
      const std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring child = long_form + L"\\" + name;
      const DWORD attributes = entry.dwFileAttributes;
      if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        DeleteTreeNow(child);
      } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        ::RemoveDirectoryW(child.c_str());
      } else {
        ::SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(child.c_str());
      }
    } while (::FindNextFileW(find.Get(), &entry));
  }
  ::RemoveDirectoryW(long_form.c_str());
}

}  // namespace

const wchar_t kMayChangeThisMachineVariable[] = L"TARNVALE_TESTS_MAY_CHANGE_THIS_MACHINE";

GuardedState GuardedState::RegistryKey(HKEY root, const std::wstring& root_name,
                                       const std::wstring& subkey, REGSAM view) {
  GuardedState state;
  state.kind = Kind::kRegistryKey;
  state.label = root_name + L"\\" + subkey +
                (view == KEY_WOW64_32KEY ? L" (32-bit view)" : L" (64-bit view)");
  state.root = root;
  state.subkey = subkey;
  state.view = view;
  return state;
}

GuardedState GuardedState::RegistryValue(HKEY root, const std::wstring& root_name,
                                         const std::wstring& subkey, const std::wstring& value_name,
                                         REGSAM view) {
  GuardedState state = RegistryKey(root, root_name, subkey, view);
  state.kind = Kind::kRegistryValue;
  state.label = root_name + L"\\" + subkey + L" value \"" + value_name + L"\"";
  state.value_name = value_name;
  return state;
}

GuardedState GuardedState::Folder(const std::wstring& label, const std::wstring& folder) {
  GuardedState state;
  state.kind = Kind::kFolder;
  state.label = label + L" " + folder;
  state.folder = folder;
  return state;
}

GuardedState GuardedState::Product(const std::wstring& label, const std::wstring& upgrade_code) {
  GuardedState state;
  state.kind = Kind::kProduct;
  state.label = label + L" (upgrade code " + upgrade_code + L")";
  state.upgrade_code = upgrade_code;
  return state;
}

bool GuardedState::Exists() const {
  if (kind == Kind::kFolder) return base::PathExists(folder);
  if (kind == Kind::kProduct) return !RelatedProducts(upgrade_code.c_str()).empty();
  if (kind == Kind::kRegistryValue) {
    return ReadRegistryString(root, subkey, value_name.c_str(), view).status !=
           ERROR_FILE_NOT_FOUND;
  }
  return RegistryKeyExists(root, subkey.c_str(), view);
}

void GuardedState::Remove() const {
  if (kind == Kind::kProduct) {
    const INSTALLUILEVEL previous = ::MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
    for (const std::wstring& product : RelatedProducts(upgrade_code.c_str())) {
      ::MsiConfigureProductExW(product.c_str(), INSTALLLEVEL_DEFAULT, INSTALLSTATE_ABSENT, L"");
    }
    ::MsiSetInternalUI(previous, nullptr);
    return;
  }
  if (kind == Kind::kRegistryValue) {
    base::win::RegistryKey key;
    if (key.Open(root, subkey, KEY_SET_VALUE | view) == ERROR_SUCCESS) key.DeleteValue(value_name);
    return;
  }
  if (kind == Kind::kRegistryKey) {
    base::win::DeleteRegistryTree(root, subkey, view);
    return;
  }
  std::wstring long_form = L"\\\\?\\" + folder;
  long_form.pop_back();
  // A launcher that has just written its report may still be running: retry for a while.
  for (int attempt = 0; attempt < 100 && base::PathExists(folder); ++attempt) {
    if (attempt > 0) ::Sleep(50);
    DeleteTreeNow(long_form);
  }
}

const std::vector<GuardedState>& StateTheInstallationTestsChange() {
  static const std::vector<GuardedState> kState = [] {
    const std::wstring log_folder = LogFolder();
    return std::vector<GuardedState>{
        GuardedState::Product(L"the installed package", kPackageUpgradeCode),
        GuardedState::Product(L"the tests' 32-bit product", kTestProduct32UpgradeCode),
        GuardedState::Product(L"the tests' second product", kTestProductSecondUpgradeCode),
        GuardedState::Product(L"the tests' shared product", kTestProductSharedUpgradeCode),
        GuardedState::RegistryKey(HKEY_LOCAL_MACHINE, L"HKLM", kInstallKey, KEY_WOW64_32KEY),
        GuardedState::RegistryKey(HKEY_LOCAL_MACHINE, L"HKLM", kInstallKey, KEY_WOW64_64KEY),
        GuardedState::RegistryKey(HKEY_LOCAL_MACHINE, L"HKLM", kSchemeKey, KEY_WOW64_32KEY),
        GuardedState::RegistryKey(HKEY_LOCAL_MACHINE, L"HKLM", kSchemeKey, KEY_WOW64_64KEY),
        GuardedState::RegistryKey(HKEY_CURRENT_USER, L"HKCU", kSchemeKey, KEY_WOW64_64KEY),
        GuardedState::RegistryKey(HKEY_CURRENT_USER, L"HKCU", kUrlAssociationKey, KEY_WOW64_64KEY),
        GuardedState::RegistryKey(HKEY_LOCAL_MACHINE, L"HKLM", kPackageKey, KEY_WOW64_64KEY),
        GuardedState::RegistryKey(HKEY_LOCAL_MACHINE, L"HKLM", kProgIdKey, KEY_WOW64_64KEY),
        GuardedState::RegistryValue(HKEY_LOCAL_MACHINE, L"HKLM", kRegisteredApplicationsKey,
                                    kRegisteredApplicationValue, KEY_WOW64_64KEY),
        GuardedState::RegistryKey(HKEY_CURRENT_USER, L"HKCU", kProgIdKey, KEY_WOW64_64KEY),
        GuardedState::RegistryKey(HKEY_CURRENT_USER, L"HKCU", kPackageKey, KEY_WOW64_64KEY),
        GuardedState::RegistryValue(HKEY_CURRENT_USER, L"HKCU", kRegisteredApplicationsKey,
                                    kRegisteredApplicationValue, KEY_WOW64_64KEY),
        GuardedState::RegistryKey(HKEY_CURRENT_USER, L"HKCU", kOtherHandlerProgIdKey,
                                  KEY_WOW64_64KEY),
        GuardedState::RegistryKey(HKEY_LOCAL_MACHINE, L"HKLM", kNsisSampleUninstallKey,
                                  KEY_WOW64_32KEY),
        GuardedState::RegistryKey(HKEY_LOCAL_MACHINE, L"HKLM", kInnoSampleUninstallKey,
                                  KEY_WOW64_32KEY),
        GuardedState::Folder(L"the Program Files folder", ProgramFilesInstallFolder()),
        GuardedState::Folder(L"the user's folder", log_folder.substr(0, log_folder.size() - 4)),
        GuardedState::Folder(L"the tests' scratch folder", ScratchFolder()),
    };
  }();
  return kState;
}

std::vector<std::wstring> ExistingState(const std::vector<GuardedState>& items) {
  std::vector<std::wstring> existing;
  for (const GuardedState& item : items) {
    if (item.Exists()) existing.push_back(item.label);
  }
  return existing;
}

MachineChangeDecision DecideMachineChanges(bool under_wine, const wchar_t* opt_in, bool elevated,
                                           const std::vector<std::wstring>& already_there) {
  using Outcome = MachineChangeDecision::Outcome;
  const std::string variable = WideToUtf8(kMayChangeThisMachineVariable);
  if (!under_wine && (!opt_in || std::wstring(opt_in) != L"1")) {
    return {Outcome::kSkipped,
            "these tests write HKLM\\SOFTWARE\\Tarnvale, Program Files (x86)\\tarnvale and "
            "%LOCALAPPDATA%\\tarnvale; they run only on a machine set aside for them, with " +
                variable + "=1 set, from an elevated prompt"};
  }
  if (!under_wine && !elevated) {
    return {Outcome::kSkipped,
            "these tests write to HKLM and Program Files and need an elevated "
            "prompt (" +
                variable + " is set)"};
  }
  if (!already_there.empty()) {
    std::string reason =
        "refusing to run: this machine already holds state the tests would create and delete, "
        "so it belongs to a real installation or its user, not to the tests. Nothing was "
        "changed. Found:";
    for (const std::wstring& label : already_there) reason += "\n  " + WideToUtf8(label);
    reason += under_wine ? "\nIn the test prefix these are leftovers of an interrupted run; its "
                           "set-up (the wine_prefix_init test) removes them."
                         : "\nRun the tests on a machine without a Tarnvale installation.";
    return {Outcome::kRefused, reason};
  }
  return {Outcome::kAllowed, std::string()};
}

const MachineChangeDecision& MachineChangesForThisRun() {
  static const MachineChangeDecision kDecision = [] {
    wchar_t opt_in[8] = {};
    const DWORD length = ::GetEnvironmentVariableW(kMayChangeThisMachineVariable, opt_in, 8);
    const bool under_wine = base::win::RunningUnderWine();
    return DecideMachineChanges(under_wine, length > 0 && length < 8 ? opt_in : nullptr,
                                under_wine || ProcessIsElevated(),
                                ExistingState(StateTheInstallationTestsChange()));
  }();
  return kDecision;
}

bool MachineChangesAllowed() {
  return MachineChangesForThisRun().outcome == MachineChangeDecision::Outcome::kAllowed;
}

bool MayChangeMachine() {
  if (MachineChangesAllowed()) return true;
  ADD_FAILURE() << "refusing to change this machine: " << MachineChangesForThisRun().reason;
  return false;
}

bool ProcessIsElevated() {
  base::win::ScopedHandle token;
  if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, token.Receive())) return false;
  TOKEN_ELEVATION elevation = {};
  DWORD size = 0;
  return ::GetTokenInformation(token.Get(), TokenElevation, &elevation, sizeof(elevation), &size) &&
         elevation.TokenIsElevated != 0;
}

}  // namespace test_support
