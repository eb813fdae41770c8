#include "scheme_registration/rollback.h"

#include "scheme_registration/installation_list.h"
#include "scheme_registration/registration_lock.h"
#include "scheme_registration/registration_values.h"
#include "scheme_registration/registry_edit.h"
#include "scheme_registration/same_file.h"
#include "scheme_registration/scheme_values.h"
#include "scheme_registration/shell_notification.h"

namespace scheme_registration {
namespace {

bool NamedThisProxy(const std::wstring& before, const std::wstring& proxy) {
  return !before.empty() && SameFile(before, proxy);
}

}  // namespace

Outcome UndoRegister(const RegistryPlace& place, const std::wstring& proxy,
                     const std::wstring& scheme_before, const std::wstring& scheme_values_before) {
  if (NamedThisProxy(scheme_before, proxy)) {
    return Outcome{Result::kDone, L"the registration was this installation's before: it stays."};
  }
  Outcome outcome = Unregister(place, proxy);
  if (!scheme_before.empty() && NamesAProxy(scheme_before)) {
    const Outcome restored = Register(place, scheme_before, false);
    if (static_cast<int>(restored.result) > static_cast<int>(outcome.result)) {
      outcome.result = restored.result;
    }
    outcome.reason += L" " + restored.reason;
  } else if (SavedSchemeHasCommand(scheme_values_before)) {
    // Another program's: its own values, over whatever the uninstall rule left or handed over.
    const RegistrationLock lock;
    bool changed = false;
    std::wstring reason;
    if (PutBackSchemeValues(place, scheme_values_before, changed, reason)) {
      outcome.reason += L" The tarnvale: scheme is another program's again, as it was before.";
    } else {
      outcome.result = Result::kFailed;
      outcome.reason +=
          L" The other program's tarnvale: scheme is not put back entirely: " + reason;
    }
    if (changed) TellShellAssociationsChanged();
  }
  return outcome;
}

Outcome UndoUnregister(const RegistryPlace& place, const std::wstring& proxy,
                       const std::wstring& scheme_before, const std::wstring& settings_before) {
  const std::wstring normalized = NormalizedFullPath(proxy);
  if (normalized.empty() || !NamesAProxy(normalized)) {
    return Outcome{Result::kFailed, L"nothing is restored: the proxy's path \"" + proxy +
                                        L"\" is not a full path of a TarnvaleLauncherProxy.exe."};
  }
  const struct {
    Part part;
    const std::wstring& before;
    const wchar_t* name;
  } kParts[] = {
      {Part::kScheme, scheme_before, L"the tarnvale: scheme"},
      {Part::kSettings, settings_before, L"the proxy's entry for Settings"},
  };
  Outcome outcome;
  for (const auto& p : kParts) {
    if (!outcome.reason.empty()) outcome.reason += L"; ";
    outcome.reason += p.name;
    if (!NamedThisProxy(p.before, normalized)) {
      outcome.reason += L" was not this installation's before: it is left as it is";
      continue;
    }
    std::wstring reason;
    RegistryWrite write(place);
    if (write.Write(ValuesOf(p.part, normalized), reason)) {
      outcome.reason += L" is registered to " + normalized + L" again";
    } else {
      outcome.result = Result::kFailed;
      outcome.reason += L" is not restored: " + reason;
    }
  }
  // The uninstall took this installation off the list; rolled back, it is installed again, and a
  // later uninstall of another one may hand the scheme to it.
  InstallationList list(place);
  list.Record(normalized);
  std::wstring list_reason;
  if (!list.Save(list_reason))
    outcome.reason += L" (the list of installations: " + list_reason + L")";
  outcome.reason += L".";
  return outcome;
}

}  // namespace scheme_registration
