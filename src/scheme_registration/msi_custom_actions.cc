// The Windows Installer package's custom actions (packaging/wix/TarnvaleSchemeRule.wxi): deferred,
// run as the system without impersonation, each reading its CustomActionData, which the package
// sets from the installation's folder. Fields are separated by '|', which no path can hold:
//
//   TarnvaleRegisterSchemeAction      <proxy>|<package path>|<Installed>|<TARNVALE_SCHEME_TAKEOVER>
//                                     (Installed: empty at a first install, set at a repair)
//   TarnvaleUnregisterSchemeAction    <proxy>|<UserSID: the uninstalling user>
//   TarnvaleUndoRegisterSchemeAction  <proxy>|<the scheme's command found before this install>
//
// Each writes what it did, or why it left the registration as it was, to the installer's log,
// and returns success whatever the registry did: a registration fault never fails an install, a
// repair, an upgrade or an uninstall.
#include <windows.h>
#include <msi.h>
#include <msiquery.h>

#include <string>

#include "base/win/scoped_handle.h"
#include "scheme_registration/command_parts.h"
#include "scheme_registration/registered_command.h"
#include "scheme_registration/same_file.h"
#include "scheme_registration/scheme_registration.h"
#include "scheme_registration/take_over_command.h"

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
    std::wstring expanded(32768, L'\0');
    const DWORD units = ::ExpandEnvironmentStringsW(searched.c_str() + 2, expanded.data(),
                                                    static_cast<DWORD>(expanded.size()));
    expanded.resize(units > 0 && units <= expanded.size() ? units - 1 : 0);
    return expanded;
  }
  if (searched.rfind(L"##", 0) == 0) return searched.substr(1);
  return searched;
}

const wchar_t kLogPrefix[] = L"Tarnvale Launcher Proxy: ";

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
  base::win::ScopedRegistryKey user;
  if (!user_sid.empty() && ::RegOpenKeyExW(HKEY_USERS, user_sid.c_str(), 0, KEY_READ | KEY_WRITE,
                                           user.Receive()) == ERROR_SUCCESS) {
    outcome = Combined(
        outcome, UnregisterLinkCheckRepair(RegistryPlace{user.Get(), KEY_WOW64_64KEY}, proxy));
  }
  Log(install, kLogPrefix + outcome.reason);
  return ERROR_SUCCESS;
}

// Rolls back TarnvaleRegisterSchemeAction: the registration this install wrote is removed, and
// the one of another installation of the proxy that it replaced is written again. One that it
// took over from another program cannot be: that program's installer has to repair it.
extern "C" UINT __stdcall TarnvaleUndoRegisterSchemeAction(MSIHANDLE install) {
  using namespace scheme_registration;  // NOLINT(google-build-using-namespace)
  std::wstring data = CustomActionData(install);
  const std::wstring proxy = TakeField(data);
  const std::wstring before = ParseCommand(SearchedCommand(data)).program;
  if (!before.empty() && SameFile(before, proxy)) {
    Log(install,
        std::wstring(kLogPrefix) + L"the registration was this installation's before: it stays.");
    return ERROR_SUCCESS;
  }
  std::wstring said = Unregister(MachinePlace(), proxy).reason;
  if (!before.empty() && NamesAProxy(before)) {
    said += L" " + Register(MachinePlace(), before, false).reason;
  }
  Log(install, kLogPrefix + said);
  return ERROR_SUCCESS;
}
