#include "link_check/repair.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>

#include "base/file_attributes.h"
#include "base/win/registry_key.h"
#include "launcher_proxy/deep_link_log.h"
#include "launcher_proxy/shell_folder.h"
#include "link_check/advice.h"
#include "link_check/console_output.h"
#include "link_check/program_identity.h"
#include "link_check/registry_undo.h"
#include "link_check/string_value_fault.h"
#include "scheme_registration/registration_values.h"
#include "scheme_registration/registry_entries.h"
#include "scheme_registration/scheme_names.h"

namespace link_check {
namespace {

using namespace launcher_proxy;  // The registration's names.

std::wstring FolderOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

std::wstring Hkcu(const std::wstring& key) { return L"HKCU\\" + key; }

using scheme_registration::Part;

// The keys the per-user registration replaces and removes whole, by the registration's table:
// each key its own values are written under (their subkeys go with it), the scheme's first. The
// program key above the Settings entry's Capabilities stays, with whatever else it holds.
std::vector<std::wstring> RegistrationKeys() {
  std::vector<std::wstring> keys;
  for (const scheme_registration::RegistryEntry& entry : scheme_registration::kRegistryEntries) {
    const std::wstring key = entry.key;
    if (!scheme_registration::OwnedKeyOf(entry).empty() &&
        std::find(keys.begin(), keys.end(), key) == keys.end()) {
      keys.push_back(key);
    }
  }
  return keys;
}

// The table's rows that only add a value to a key others share (RegisteredApplications).
std::vector<const scheme_registration::RegistryEntry*> SharedValueEntries() {
  std::vector<const scheme_registration::RegistryEntry*> entries;
  for (const scheme_registration::RegistryEntry& entry : scheme_registration::kRegistryEntries) {
    if (scheme_registration::OwnedKeyOf(entry).empty()) entries.push_back(&entry);
  }
  return entries;
}

// The keys and the shared values the per-user registration writes, each saved before it is.
bool SaveRegistration(RegistryUndo& undo) {
  for (const std::wstring& key : RegistrationKeys()) {
    if (!undo.SaveKey(key)) return false;
  }
  for (const scheme_registration::RegistryEntry* entry : SharedValueEntries()) {
    if (!undo.SaveSharedValue(scheme_registration::KeyOf(*entry), entry->name)) return false;
  }
  return true;
}

// Deletes the registration's own keys whole; on a failure, |failed| names the key.
LSTATUS DeleteRegistrationKeys(std::wstring& failed) {
  for (const std::wstring& key : RegistrationKeys()) {
    const LSTATUS status = DeleteUserKeyTree(key);
    if (status != ERROR_SUCCESS) {
      failed = Hkcu(key);
      return status;
    }
  }
  return ERROR_SUCCESS;
}

LSTATUS SetString(const std::wstring& key_path, const wchar_t* name, const std::wstring& text) {
  base::win::RegistryKey key;
  const LSTATUS status = key.Create(HKEY_CURRENT_USER, key_path, KEY_SET_VALUE);
  if (status != ERROR_SUCCESS) return status;
  return key.WriteString(name == nullptr ? std::wstring() : std::wstring(name), text);
}

// The per-user registration, exactly as the installers and the per-user .reg write it (the
// values' one home, scheme_registration): the Settings entry first, then the scheme, so that links
// go to it only once everything it refers to is there. The keys are replaced whole, so that
// nothing of an earlier one stays.
LSTATUS RegisterPerUser(const std::wstring& proxy, std::wstring& failed) {
  const LSTATUS deleted = DeleteRegistrationKeys(failed);
  if (deleted != ERROR_SUCCESS) return deleted;
  for (const Part part : {Part::kSettings, Part::kScheme}) {
    for (const scheme_registration::RegistrationValue& value :
         scheme_registration::ValuesOf(part, proxy)) {
      const LSTATUS status =
          SetString(value.key, value.name.empty() ? nullptr : value.name.c_str(), value.data);
      if (status != ERROR_SUCCESS) {
        failed = Hkcu(value.key) + (value.name.empty() ? L"" : L", value \"" + value.name + L"\"");
        return status;
      }
    }
  }
  // The mark that tells the next run, and the proxy's uninstall, that this registration is ours.
  const LSTATUS marked = SetString(kSchemeKey, kLinkCheckRepairValue, proxy);
  if (marked != ERROR_SUCCESS)
    failed = Hkcu(kSchemeKey) + L", value \"" + kLinkCheckRepairValue + L"\"";
  return marked;
}

// The per-user registration that RegisterPerUser writes, removed: its keys, and each shared
// value while it holds what the registration wrote there (RegisteredApplications naming them).
LSTATUS RemovePerUser(std::wstring& failed) {
  const LSTATUS deleted = DeleteRegistrationKeys(failed);
  if (deleted != ERROR_SUCCESS) return deleted;
  for (const scheme_registration::RegistryEntry* entry : SharedValueEntries()) {
    const std::wstring key_path = scheme_registration::KeyOf(*entry);
    base::win::RegistryKey key;
    LSTATUS status = key.Open(HKEY_CURRENT_USER, key_path, KEY_QUERY_VALUE | KEY_SET_VALUE);
    if (status == ERROR_FILE_NOT_FOUND) continue;
    if (status == ERROR_SUCCESS) {
      const RegistryValue value = key.ReadValue(entry->name);
      // Its data names no proxy, so what the registration wrote is the same for every one.
      if (value.status == ERROR_FILE_NOT_FOUND ||
          StoredText(value) != scheme_registration::DataOf(*entry, std::wstring())) {
        continue;
      }
      status = key.DeleteValue(entry->name);
    }
    if (status != ERROR_SUCCESS) {
      failed = Hkcu(key_path);
      return status;
    }
  }
  return ERROR_SUCCESS;
}

// %LOCALAPPDATA%\tarnvale\TarnvaleLinkCheck-undo-<date>-<time>.reg, a name not taken yet; the
// folder is made when missing. Empty when that cannot be had.
std::wstring NewUndoFilePath() {
  wchar_t local_app_data[launcher_proxy::kLogFolderBufferChars] = {};
  if (!GetShellFolderPath(CSIDL_LOCAL_APPDATA, local_app_data)) return std::wstring();
  const std::wstring folder = std::wstring(local_app_data) + L"\\tarnvale\\";
  if (!::CreateDirectoryW(folder.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
    return std::wstring();
  }
  SYSTEMTIME now = {};
  ::GetLocalTime(&now);
  const auto two = [](WORD n) { return std::wstring(n < 10 ? L"0" : L"") + std::to_wstring(n); };
  const std::wstring stamp = std::to_wstring(now.wYear) + two(now.wMonth) + two(now.wDay) + L"-" +
                             two(now.wHour) + two(now.wMinute) + two(now.wSecond);
  for (int n = 1; n < 100; ++n) {
    std::wstring path = folder;
    path += L"TarnvaleLinkCheck-undo-";
    path += stamp;
    if (n > 1) path += L"-" + std::to_wstring(n);
    path += L".reg";
    if (!base::PathExists(path)) return path;
  }
  return std::wstring();
}

std::wstring ErrorText(LSTATUS status) { return L" (error " + std::to_wstring(status) + L")"; }

}  // namespace

std::vector<std::wstring> KeysChangedBy(const RepairStep& step) {
  if (step.kind == RepairStep::Kind::kDeleteKey) return {Hkcu(step.key)};
  std::vector<std::wstring> keys;
  for (const std::wstring& key : RegistrationKeys()) keys.push_back(Hkcu(key));
  return keys;
}

std::wstring FindInstalledProxy(const LauncherFacts& launcher) {
  std::wstring folders[] = {
      launcher.running.names_main_application ? FolderOf(launcher.running.image_path) : L"",
      launcher.record.folder.empty() || launcher.record.folder.back() != L'\\'
          ? std::wstring()
          : launcher.record.folder,
      FolderOf(launcher.program_files.candidate),
  };
  for (const std::wstring& folder : folders) {
    if (folder.empty()) continue;
    std::wstring proxy = folder + kProxyFileName;
    if (IsProxy(IdentifyProgram(proxy))) return proxy;
  }
  return std::wstring();
}

RepairPlan PlanRepair(const Diagnosis& diagnosis, bool take_over) {
  RepairPlan plan;
  for (const Remedy& remedy : diagnosis.remedies) {
    if (!remedy.unless_taken_over.empty() && !take_over) {
      plan.left_alone.push_back(remedy.unless_taken_over);
    } else if (remedy.step) {
      plan.steps.push_back(*remedy.step);
    } else {
      plan.left_alone.push_back(remedy.left_alone);
    }
  }
  return plan;
}

RepairOutcome ApplyRepair(const RepairPlan& plan) {
  RepairOutcome outcome;
  if (plan.steps.empty()) return outcome;
  outcome.attempted = true;
  RegistryUndo undo;
  for (const RepairStep& step : plan.steps) {
    const bool saved =
        step.kind == RepairStep::Kind::kDeleteKey ? undo.SaveKey(step.key) : SaveRegistration(undo);

    if (!saved) {
      outcome.failure = L"what the repair would change cannot be read, so nothing was changed";
      return outcome;
    }
  }
  const std::wstring undo_file = NewUndoFilePath();
  DWORD error = 0;
  if (undo_file.empty() || !WriteOutputFile(undo_file, undo.RegFile(), error)) {
    outcome.failure = L"the undo file cannot be saved under %LOCALAPPDATA%\\tarnvale\\" +
                      ErrorText(static_cast<LSTATUS>(error)) + L", so nothing was changed";
    return outcome;
  }
  outcome.undo_file = undo_file;
  for (const RepairStep& step : plan.steps) {
    std::wstring failed = Hkcu(step.key);
    const LSTATUS status = step.kind == RepairStep::Kind::kDeleteKey ? DeleteUserKeyTree(step.key)
                           : step.kind == RepairStep::Kind::kRemovePerUser
                               ? RemovePerUser(failed)
                               : RegisterPerUser(step.proxy, failed);
    if (status != ERROR_SUCCESS) {
      outcome.failure = L"cannot change " + failed + ErrorText(status);
      outcome.restored = undo.Restore();
      return outcome;
    }
  }
  outcome.applied = true;
  // Microsoft asks for this after a change of a registered protocol too: Settings and the shell
  // may otherwise show the old handler until they refresh.
  ::SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
  return outcome;
}

Findings RepairVerdicts(const RepairPlan& plan, const RepairOutcome& outcome) {
  Finding finding{"repair.result", Verdict::kOk, std::wstring(), std::wstring(), {}, {}, false};
  for (const RepairStep& step : plan.steps) finding.details.push_back(step.why);
  for (const std::wstring& left : plan.left_alone)
    finding.details.push_back(L"left alone: " + left);
  const std::wstring undo = outcome.undo_file;
  if (!outcome.attempted) {
    finding.verdict = plan.left_alone.empty() ? Verdict::kOk : Verdict::kNote;
    finding.text = L"Nothing to mend for this user: nothing was changed.";
  } else if (outcome.applied) {
    finding.text = L"Mended for this user (HKEY_CURRENT_USER only). The undo file is " + undo +
                   L": \"reg import\" it to put everything back as it was.";
  } else {
    finding.verdict = Verdict::kProblem;
    if (undo.empty()) {
      finding.text = L"The repair did not start: " + outcome.failure + L".";
    } else if (outcome.restored) {
      finding.text = L"The repair stopped: " + outcome.failure +
                     L". Everything it had changed was put back from " + undo +
                     L": nothing is left half-changed.";
    } else {
      finding.text = L"The repair stopped: " + outcome.failure +
                     L", and putting back what it had changed failed too.";
      finding.action = L"Import the undo file: reg import \"" + undo + L"\". ";
    }
    finding.action +=
        std::wstring(L"This user's registry cannot be changed here: ") + AdministratorAdvice();
  }
  return {finding};
}

}  // namespace link_check
