#include "scheme_registration/c_exports.h"

#include <windows.h>

#include <string>

#include "base/win/registry_key.h"
#include "scheme_registration/install_record.h"
#include "scheme_registration/reason_buffer.h"
#include "scheme_registration/registered_command.h"
#include "scheme_registration/rollback.h"
#include "scheme_registration/scheme_registration.h"
#include "scheme_registration/scheme_values.h"

namespace scheme_registration {
namespace {

int Returned(const Outcome& outcome, wchar_t* reason, int reason_units) {
  CopyReason(outcome.reason, reason, reason_units);
  return static_cast<int>(outcome.result);
}

std::wstring PathOrEmpty(const wchar_t* path) { return path != nullptr ? path : L""; }

}  // namespace
}  // namespace scheme_registration

extern "C" int __stdcall TarnvaleRegisterScheme(const wchar_t* proxy_path, int take_over,
                                                wchar_t* reason, int reason_units) {
  using namespace scheme_registration;  // NOLINT(google-build-using-namespace)
  return Returned(Register(MachinePlace(), PathOrEmpty(proxy_path), take_over != 0,
                           Occasion::kInstallOrReinstall),
                  reason, reason_units);
}

extern "C" int __stdcall TarnvaleUnregisterScheme(const wchar_t* proxy_path, wchar_t* reason,
                                                  int reason_units) {
  using namespace scheme_registration;  // NOLINT(google-build-using-namespace)
  const std::wstring proxy = PathOrEmpty(proxy_path);
  Outcome outcome = Unregister(MachinePlace(), proxy);
  // The kits' uninstallers run as the uninstalling user (elevated): that user's own hive.
  base::win::RegistryKey user;
  if (user.OpenCurrentUser(KEY_READ | KEY_WRITE) == ERROR_SUCCESS) {
    outcome = Combined(
        outcome, UnregisterLinkCheckRepair(RegistryPlace{user.Get(), KEY_WOW64_64KEY}, proxy));
  }
  return Returned(outcome, reason, reason_units);
}

extern "C" int __stdcall TarnvaleWriteInstallRecord(const wchar_t* folder, wchar_t* reason,
                                                    int reason_units) {
  using namespace scheme_registration;  // NOLINT(google-build-using-namespace)
  return Returned(WriteInstallRecord(InstallRecordPlace(), PathOrEmpty(folder)), reason,
                  reason_units);
}

extern "C" int __stdcall TarnvaleRemoveInstallRecord(const wchar_t* folder, wchar_t* reason,
                                                     int reason_units) {
  using namespace scheme_registration;  // NOLINT(google-build-using-namespace)
  return Returned(RemoveInstallRecord(InstallRecordPlace(), PathOrEmpty(folder)), reason,
                  reason_units);
}

extern "C" int __stdcall TarnvaleReadRegisteredPrograms(wchar_t* scheme_program,
                                                        wchar_t* settings_program, int units) {
  using namespace scheme_registration;  // NOLINT(google-build-using-namespace)
  const RegisteredCommand scheme = ReadRegisteredCommand(MachinePlace(), Part::kScheme);
  const RegisteredCommand settings = ReadRegisteredCommand(MachinePlace(), Part::kSettings);
  CopyReason(scheme.program, scheme_program, units);
  CopyReason(settings.program, settings_program, units);
  return static_cast<int>(Result::kDone);
}

extern "C" int __stdcall TarnvaleUndoRegisterScheme(const wchar_t* proxy_path,
                                                    const wchar_t* scheme_before, wchar_t* reason,
                                                    int reason_units) {
  using namespace scheme_registration;  // NOLINT(google-build-using-namespace)
  return Returned(UndoRegister(MachinePlace(), PathOrEmpty(proxy_path), PathOrEmpty(scheme_before)),
                  reason, reason_units);
}

extern "C" int __stdcall TarnvaleSaveSchemeValues(wchar_t* saved, int units) {
  using namespace scheme_registration;  // NOLINT(google-build-using-namespace)
  const std::wstring values = SaveSchemeValues(MachinePlace());
  // A save cut short would put back other values than were there: none, rather.
  if (values.empty() || units <= 0 || values.size() >= static_cast<size_t>(units)) {
    CopyReason(std::wstring(), saved, units);
    return static_cast<int>(Result::kFailed);
  }
  CopyReason(values, saved, units);
  return static_cast<int>(Result::kDone);
}

extern "C" int __stdcall TarnvaleUndoRegisterSchemeWithValues(const wchar_t* proxy_path,
                                                              const wchar_t* scheme_before,
                                                              const wchar_t* saved_values,
                                                              wchar_t* reason, int reason_units) {
  using namespace scheme_registration;  // NOLINT(google-build-using-namespace)
  return Returned(UndoRegister(MachinePlace(), PathOrEmpty(proxy_path), PathOrEmpty(scheme_before),
                               PathOrEmpty(saved_values)),
                  reason, reason_units);
}

extern "C" int __stdcall TarnvaleUndoUnregisterScheme(const wchar_t* proxy_path,
                                                      const wchar_t* scheme_before,
                                                      const wchar_t* settings_before,
                                                      wchar_t* reason, int reason_units) {
  using namespace scheme_registration;  // NOLINT(google-build-using-namespace)
  return Returned(UndoUnregister(MachinePlace(), PathOrEmpty(proxy_path),
                                 PathOrEmpty(scheme_before), PathOrEmpty(settings_before)),
                  reason, reason_units);
}
