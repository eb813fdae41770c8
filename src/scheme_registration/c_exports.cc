#include "scheme_registration/c_exports.h"

#include <string>

#include "scheme_registration/install_record.h"
#include "scheme_registration/scheme_registration.h"

namespace scheme_registration {
namespace {

int Returned(const Outcome& outcome, wchar_t* reason, int reason_units) {
  if (reason != nullptr && reason_units > 0) {
    const size_t units = outcome.reason.size() < static_cast<size_t>(reason_units)
                             ? outcome.reason.size()
                             : static_cast<size_t>(reason_units) - 1;
    outcome.reason.copy(reason, units);
    reason[units] = L'\0';
  }
  return static_cast<int>(outcome.result);
}

std::wstring PathOrEmpty(const wchar_t* path) { return path != nullptr ? path : L""; }

}  // namespace
}  // namespace scheme_registration

extern "C" int __stdcall TarnvaleRegisterScheme(const wchar_t* proxy_path, int take_over,
                                                wchar_t* reason, int reason_units) {
  using namespace scheme_registration;  // NOLINT(google-build-using-namespace)
  return Returned(Register(MachinePlace(), PathOrEmpty(proxy_path), take_over != 0), reason,
                  reason_units);
}

extern "C" int __stdcall TarnvaleUnregisterScheme(const wchar_t* proxy_path, wchar_t* reason,
                                                  int reason_units) {
  using namespace scheme_registration;  // NOLINT(google-build-using-namespace)
  return Returned(Unregister(MachinePlace(), PathOrEmpty(proxy_path)), reason, reason_units);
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
