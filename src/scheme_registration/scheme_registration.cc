#include "scheme_registration/scheme_registration.h"

#include <vector>

#include "base/win/environment_expansion.h"
#include "base/win/registry_key.h"
#include "scheme_registration/installation_list.h"
#include "scheme_registration/registered_command.h"
#include "scheme_registration/registration_lock.h"
#include "scheme_registration/registration_values.h"
#include "scheme_registration/registry_edit.h"
#include "scheme_registration/same_file.h"
#include "scheme_registration/scheme_names.h"
#include "scheme_registration/shell_notification.h"

namespace scheme_registration {
namespace {

using launcher_proxy::kLinkCheckRepairValue;
using launcher_proxy::kSchemeKey;

const wchar_t* NameOf(Part part) {
  return part == Part::kScheme ? L"the tarnvale: scheme" : L"the proxy's entry for Settings";
}

Outcome Failed(std::wstring reason) { return Outcome{Result::kFailed, std::move(reason)}; }

// |proxy| as the registration names it: a full path, normalised, of a TarnvaleLauncherProxy.exe.
bool CheckProxyPath(const std::wstring& proxy, std::wstring& normalized, std::wstring& reason) {
  normalized = NormalizedFullPath(proxy);
  if (normalized.empty()) {
    reason = L"the proxy's path \"" + proxy + L"\" is not a full path";
    return false;
  }
  if (!NamesAProxy(normalized)) {
    reason = L"the proxy's path \"" + proxy + L"\" does not name a TarnvaleLauncherProxy.exe";
    return false;
  }
  return true;
}

// Both parts' values for |proxy|: the scheme, then the Settings entry.
std::vector<RegistrationValue> RegistrationOf(const std::wstring& proxy) {
  std::vector<RegistrationValue> values = ValuesOf(Part::kScheme, proxy);
  const std::vector<RegistrationValue> settings = ValuesOf(Part::kSettings, proxy);
  values.insert(values.end(), settings.begin(), settings.end());
  return values;
}

// Removes |part| when its command names |proxy|; |outcome| takes the worse result. True when it
// removed it.
bool UnregisterPart(const RegistryPlace& place, const std::wstring& proxy, Part part,
                    Outcome& outcome) {
  const RegisteredCommand found = ReadRegisteredCommand(place, part);
  std::wstring said;
  Result result = Result::kDone;
  bool removed = false;
  if (found.state == RegisteredCommand::State::kUnreadable) {
    result = Result::kFailed;
    said = std::wstring(NameOf(part)) + L" is left as it is: " + found.reason;
  } else if (found.state == RegisteredCommand::State::kAbsent) {
    said = std::wstring(NameOf(part)) + L" is not registered";
  } else if (!SameFile(found.program, proxy)) {
    result = Result::kLeftAlone;
    said =
        std::wstring(NameOf(part)) + L" is registered to " +
        (NamesAProxy(found.program) ? L"another installation of the proxy" : L"another program") +
        L" (" + found.command + L"): the registration is left as it was";
  } else {
    std::wstring reason;
    // Whatever it managed to remove is a change.
    removed = true;
    if (RemoveValues(place, ValuesOf(part, found.program), ValuesOf(part, proxy), KeysOf(part),
                     reason)) {
      said = std::wstring(NameOf(part)) + L" is removed";
    } else {
      result = Result::kFailed;
      said = std::wstring(NameOf(part)) + L" is not removed entirely: " + reason;
    }
  }
  outcome = Combined(outcome, Outcome{result, said});
  return removed;
}

// The install rule, for |proxy| (normalised) on |occasion|; true in |changed| when it wrote
// anything.
Outcome RegisterByRule(const RegistryPlace& place, const std::wstring& proxy, bool take_over,
                       Occasion occasion, bool reinstall, bool& changed) {
  const RegisteredCommand found = ReadRegisteredCommand(place, Part::kScheme);
  if (found.state == RegisteredCommand::State::kUnreadable) {
    return Failed(L"the tarnvale: scheme is left as it is: " + found.reason);
  }
  const bool found_a_proxy =
      found.state == RegisteredCommand::State::kFound && NamesAProxy(found.program);
  const bool found_this =
      found.state == RegisteredCommand::State::kFound && SameFile(found.program, proxy);
  if (found.state == RegisteredCommand::State::kFound && !found_this && !take_over) {
    if (!found_a_proxy) {
      return Outcome{Result::kLeftAlone,
                     L"The tarnvale: scheme is registered to another program (" + found.command +
                         L"): the registration is left as it was."};
    }
    if ((occasion == Occasion::kRepair || reinstall) && OnDisk(found.program)) {
      return Outcome{Result::kLeftAlone,
                     L"The tarnvale: scheme is registered to another installation of the proxy (" +
                         found.command + L"): " + (reinstall ? L"a reinstall" : L"a repair") +
                         L" leaves the registration as it was."};
    }
  }

  std::wstring reason;
  RegistryWrite write(place);
  if (!write.Write(RegistrationOf(proxy), reason))
    return Failed(L"nothing is registered: " + reason);
  changed = write.changed();

  std::wstring said = L"The tarnvale: scheme is registered to " + proxy;
  if (found.state == RegisteredCommand::State::kFound && !found_this) {
    said += (found_a_proxy ? L", in place of another installation of the proxy ("
                           : L", taken over from another program (") +
            found.command + L")";
  }
  return Outcome{Result::kDone, said + L"."};
}

// The list saved; a list that cannot be is said, never a failure of the registration.
void SaveList(InstallationList& list, Outcome& outcome) {
  std::wstring reason;
  if (!list.Save(reason)) outcome.reason += L" (Note: " + reason + L".)";
}

// The string value |name| of |key_path| below |place|; empty when it is none.
std::wstring StringValue(const RegistryPlace& place, const std::wstring& key_path,
                         const wchar_t* name) {
  base::win::RegistryKey key;
  if (key.Open(place.root, key_path, KEY_QUERY_VALUE | place.view) != ERROR_SUCCESS) {
    return std::wstring();
  }
  // As the shell reads a string: one stored without its terminator too, an expandable one
  // expanded.
  const base::win::RegistryValue value = key.ReadValue(name);
  const base::win::StringValueFault fault = base::win::FindStringValueFault(value);
  if (fault != base::win::StringValueFault::kNone &&
      fault != base::win::StringValueFault::kUnterminated) {
    return std::wstring();
  }
  std::wstring text = base::win::StoredText(value);  // Not const: returned by move.
  if (value.type != REG_EXPAND_SZ) return text;
  std::wstring expanded;
  return base::win::ExpandEnvironment(text, expanded) ? expanded : std::wstring();
}

}  // namespace

Outcome Combined(Outcome first, const Outcome& second) {
  if (static_cast<int>(second.result) > static_cast<int>(first.result))
    first.result = second.result;
  if (!second.reason.empty()) {
    if (!first.reason.empty()) first.reason += L"; ";
    first.reason += second.reason;
  }
  return first;
}

Outcome Register(const RegistryPlace& place, const std::wstring& proxy, bool take_over,
                 Occasion occasion) {
  std::wstring normalized, reason;
  if (!CheckProxyPath(proxy, normalized, reason))
    return Failed(L"nothing is registered: " + reason);
  const RegistrationLock lock;
  InstallationList list(place);
  const bool reinstall = occasion == Occasion::kInstallOrReinstall && list.Contains(normalized);
  list.Record(normalized);
  bool changed = false;
  Outcome outcome = RegisterByRule(place, normalized, take_over, occasion, reinstall, changed);
  SaveList(list, outcome);
  if (changed) TellShellAssociationsChanged();
  return outcome;
}

Outcome Unregister(const RegistryPlace& place, const std::wstring& proxy) {
  std::wstring normalized, reason;
  if (!CheckProxyPath(proxy, normalized, reason)) return Failed(L"nothing is removed: " + reason);
  const RegistrationLock lock;
  InstallationList list(place);
  list.Forget(normalized);
  Outcome outcome;
  // The scheme first: it is what hands links to the file.
  const bool removed_scheme = UnregisterPart(place, normalized, Part::kScheme, outcome);
  const bool removed_settings = UnregisterPart(place, normalized, Part::kSettings, outcome);
  // Passed on only once the scheme is gone entirely: nothing of this one's is written over.
  if (removed_scheme &&
      ReadRegisteredCommand(place, Part::kScheme).state == RegisteredCommand::State::kAbsent) {
    const std::wstring next = list.MostRecentOnDisk();
    if (!next.empty()) {
      RegistryWrite write(place);
      if (write.Write(RegistrationOf(next), reason)) {
        outcome.reason += L"; it passes to the installation that remains, " + next;
      } else {
        outcome = Combined(outcome, Failed(L"it cannot pass to the installation that remains, " +
                                           next + L": " + reason));
      }
    }
  }
  outcome.reason += L".";
  SaveList(list, outcome);
  if (removed_scheme || removed_settings) TellShellAssociationsChanged();
  return outcome;
}

Outcome UnregisterLinkCheckRepair(const RegistryPlace& user, const std::wstring& proxy) {
  std::wstring normalized, reason;
  if (!CheckProxyPath(proxy, normalized, reason)) return Outcome();
  const std::wstring marked = StringValue(user, kSchemeKey, kLinkCheckRepairValue);
  if (marked.empty() || !SameFile(marked, normalized)) return Outcome();
  // The mark first, so that the keys it is in can go empty.
  bool removed = false;
  {
    base::win::RegistryKey key;
    if (key.Open(user.root, kSchemeKey, KEY_SET_VALUE | user.view) == ERROR_SUCCESS) {
      removed = key.DeleteValue(kLinkCheckRepairValue) == ERROR_SUCCESS;
    }
  }
  Outcome parts;
  removed |= UnregisterPart(user, normalized, Part::kScheme, parts);
  removed |= UnregisterPart(user, normalized, Part::kSettings, parts);
  if (removed) TellShellAssociationsChanged();
  // What names another program by now is that user's own choice: kept, and no failure.
  return Outcome{parts.result == Result::kFailed ? Result::kFailed : Result::kDone,
                 L"the link check's per-user registration: " + parts.reason};
}

}  // namespace scheme_registration
