// The Windows Installer package's custom actions (packaging/wix/TarnvaleSchemeRule.wxi). One
// immediate action reads the registration as it is before the script runs:
//
//   TarnvaleReadRegistrationAction    sets TarnvaleSchemeBefore and TarnvaleSettingsBefore to the
//                                     programs the two parts' commands name (empty: none), and
//                                     TarnvaleSchemeValuesBefore to the scheme's values, saved
//                                     (scheme_values.h: text without '|')
//
// The others are deferred or rollback actions, run as the system without impersonation, each
// reading its CustomActionData, which the package sets from the installation's folder and those
// two properties. Fields are separated by '|', which no path can hold:
//
//   TarnvaleRegisterSchemeAction        <proxy>|<package path>|<Installed>|
//                                       <TARNVALE_SCHEME_TAKEOVER>
//                                       (Installed: empty at a first install, set at a repair)
//   TarnvaleUnregisterSchemeAction      <proxy>|<UserSID: the uninstalling user>
//   TarnvaleUndoRegisterSchemeAction    <proxy>|<the scheme's program before>|<the scheme's
//                                       values before, saved>
//   TarnvaleUndoUnregisterSchemeAction  <proxy>|<the scheme's program before>|<the Settings
//                                       entry's program before>
//   TarnvaleWriteInstallRecordAction    <launcher folder>
//   TarnvaleRemoveInstallRecordAction   <launcher folder>
//   TarnvaleRestoreInstallRecordAction  <launcher folder>|<the record found before this run>
//                                       (the rollback of either)
//
// Each writes what it did, or why it left the registration as it was, to the installer's log,
// and returns success whatever the registry did: a registration fault never fails an install, a
// repair, an upgrade or an uninstall.
#include <windows.h>
#include <msi.h>
#include <msiquery.h>

#include <string>

#include "base/win/environment_expansion.h"
#include "base/win/registry_key.h"
#include "base/win/scoped_handle.h"
#include "scheme_registration/command_parts.h"
#include "scheme_registration/install_record.h"
#include "scheme_registration/registered_command.h"
#include "scheme_registration/rollback.h"
#include "scheme_registration/scheme_registration.h"
#include "scheme_registration/scheme_values.h"
#include "scheme_registration/take_over_command.h"
#include "tarnvale_product.h"

namespace scheme_registration {
namespace {

struct MsiHandleTraits {
  using Value = MSIHANDLE;
  static Value None() { return 0; }
  static bool IsValid(Value value) { return value != 0; }
  static void Close(Value value) { ::MsiCloseHandle(value); }
};
using ScopedMsiHandle = base::win::ScopedObject<MsiHandleTraits>;

// The advice a log line gives when the scheme is left to another program: the command that
// takes it over on the installed product, and the one for a machine where it is not installed.
std::wstring TakeOverAdvice(const std::wstring& package) {
  return L" To register the proxy instead, run as administrator: " + TakeOverCommand(package) +
         L" (where the package is not installed: " + InstallTakingOverCommand(package) + L").";
}

void Log(MSIHANDLE install, const std::wstring& text) {
  ScopedMsiHandle record(::MsiCreateRecord(1));
  if (!record.IsValid()) return;
  // The text goes in a field, not the template, so that brackets in a path are not formatted.
  ::MsiRecordSetStringW(record.Get(), 0, L"[1]");
  ::MsiRecordSetStringW(record.Get(), 1, text.c_str());
  ::MsiProcessMessage(install, INSTALLMESSAGE_INFO, record.Get());
}

std::wstring CustomActionData(MSIHANDLE install) {
  wchar_t empty[1] = L"";
  DWORD units = 0;
  if (::MsiGetPropertyW(install, L"CustomActionData", empty, &units) != ERROR_MORE_DATA) {
    return std::wstring();
  }
  std::wstring data(++units, L'\0');
  if (::MsiGetPropertyW(install, L"CustomActionData", data.data(), &units) != ERROR_SUCCESS) {
    return std::wstring();
  }
  data.resize(units);
  return data;
}

// The first field of |data|, taken off it.
std::wstring TakeField(std::wstring& data) {
  const size_t end = data.find(L'|');
  std::wstring field = data.substr(0, end);
  data = end == std::wstring::npos ? std::wstring() : data.substr(end + 1);
  return field;
}

// A raw registry search's result as the command text: an expandable string comes as "#%...", a
// string that starts with '#' with that '#' doubled.
std::wstring SearchedCommand(const std::wstring& searched) {
  if (searched.rfind(L"#%", 0) == 0) {
    std::wstring expanded;
    base::win::ExpandEnvironment(searched.substr(2), expanded);
    return expanded;
  }
  if (searched.rfind(L"##", 0) == 0) return searched.substr(1);
  return searched;
}

// The program |part|'s command names now; empty when there is none or it cannot be read.
std::wstring ProgramRegisteredFor(Part part) {
  const RegisteredCommand found = ReadRegisteredCommand(MachinePlace(), part);
  return found.state == RegisteredCommand::State::kFound ? found.program : std::wstring();
}

const wchar_t kLogPrefix[] = TARNVALE_PRODUCT_NAME_W L": ";

}  // namespace
}  // namespace scheme_registration

using scheme_registration::kLogPrefix;

extern "C" UINT __stdcall TarnvaleRegisterSchemeAction(MSIHANDLE install) {
  using namespace scheme_registration;  // NOLINT(google-build-using-namespace)
  std::wstring data = CustomActionData(install);
  const std::wstring proxy = TakeField(data);
  const std::wstring package = TakeField(data);
  const Occasion occasion = TakeField(data).empty() ? Occasion::kInstall : Occasion::kRepair;
  const Outcome outcome = Register(MachinePlace(), proxy, data == L"1", occasion);
  if (outcome.result == Result::kLeftAlone) {
    Log(install, L"TARNVALE_SCHEME_LEFT_ALONE: " + outcome.reason + TakeOverAdvice(package));
  } else {
    Log(install, kLogPrefix + outcome.reason);
  }
  return ERROR_SUCCESS;
}

extern "C" UINT __stdcall TarnvaleUnregisterSchemeAction(MSIHANDLE install) {
  using namespace scheme_registration;  // NOLINT(google-build-using-namespace)
  std::wstring data = CustomActionData(install);
  const std::wstring proxy = TakeField(data);
  Outcome outcome = Unregister(MachinePlace(), proxy);
  // The action runs as the system; the uninstalling user's hive is the one of the UserSID the
  // package passed (loaded while that user runs the uninstall).
  const std::wstring user_sid = TakeField(data);
  base::win::RegistryKey user;
  if (!user_sid.empty() && user.Open(HKEY_USERS, user_sid, KEY_READ | KEY_WRITE) == ERROR_SUCCESS) {
    outcome = Combined(
        outcome, UnregisterLinkCheckRepair(RegistryPlace{user.Get(), KEY_WOW64_64KEY}, proxy));
  }
  Log(install, kLogPrefix + outcome.reason);
  return ERROR_SUCCESS;
}

// Immediate, after the removal of an older product that the package schedules before the
// script (RemoveExistingProducts after InstallValidate), so that the rollback of a failed
// upgrade does not keep a registration of a file that went with the older product.
extern "C" UINT __stdcall TarnvaleReadRegistrationAction(MSIHANDLE install) {
  using namespace scheme_registration;  // NOLINT(google-build-using-namespace)
  ::MsiSetPropertyW(install, L"TarnvaleSchemeBefore", ProgramRegisteredFor(Part::kScheme).c_str());
  ::MsiSetPropertyW(install, L"TarnvaleSettingsBefore",
                    ProgramRegisteredFor(Part::kSettings).c_str());
  ::MsiSetPropertyW(install, L"TarnvaleSchemeValuesBefore",
                    SaveSchemeValues(MachinePlace()).c_str());
  return ERROR_SUCCESS;
}

// Rolls back TarnvaleRegisterSchemeAction (rollback.h).
extern "C" UINT __stdcall TarnvaleUndoRegisterSchemeAction(MSIHANDLE install) {
  using namespace scheme_registration;  // NOLINT(google-build-using-namespace)
  std::wstring data = CustomActionData(install);
  const std::wstring proxy = TakeField(data);
  const std::wstring scheme_before = TakeField(data);
  Log(install, kLogPrefix + UndoRegister(MachinePlace(), proxy, scheme_before, data).reason);
  return ERROR_SUCCESS;
}

// Rolls back TarnvaleUnregisterSchemeAction: exactly what it removed comes back (rollback.h).
extern "C" UINT __stdcall TarnvaleUndoUnregisterSchemeAction(MSIHANDLE install) {
  using namespace scheme_registration;  // NOLINT(google-build-using-namespace)
  std::wstring data = CustomActionData(install);
  const std::wstring proxy = TakeField(data);
  const std::wstring scheme_before = TakeField(data);
  Log(install, kLogPrefix + UndoUnregister(MachinePlace(), proxy, scheme_before, data).reason);
  return ERROR_SUCCESS;
}

extern "C" UINT __stdcall TarnvaleWriteInstallRecordAction(MSIHANDLE install) {
  using namespace scheme_registration;  // NOLINT(google-build-using-namespace)
  std::wstring data = CustomActionData(install);
  Log(install, kLogPrefix + WriteInstallRecord(InstallRecordPlace(), TakeField(data)).reason);
  return ERROR_SUCCESS;
}

extern "C" UINT __stdcall TarnvaleRemoveInstallRecordAction(MSIHANDLE install) {
  using namespace scheme_registration;  // NOLINT(google-build-using-namespace)
  std::wstring data = CustomActionData(install);
  Log(install, kLogPrefix + RemoveInstallRecord(InstallRecordPlace(), TakeField(data)).reason);
  return ERROR_SUCCESS;
}

extern "C" UINT __stdcall TarnvaleRestoreInstallRecordAction(MSIHANDLE install) {
  using namespace scheme_registration;  // NOLINT(google-build-using-namespace)
  std::wstring data = CustomActionData(install);
  const std::wstring folder = TakeField(data);
  Log(install,
      kLogPrefix +
          RestoreInstallRecord(InstallRecordPlace(), folder, SearchedCommand(data)).reason);
  return ERROR_SUCCESS;
}
