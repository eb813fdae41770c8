#include "link_check/repair.h"

#include <windows.h>
#include <shlobj.h>

#include "base/file_attributes.h"
#include "base/win/registry_key.h"
#include "launcher_proxy/deep_link_log.h"
#include "launcher_proxy/shell_folder.h"
#include "link_check/advice.h"
#include "link_check/console_output.h"
#include "link_check/program_identity.h"
#include "link_check/registry_undo.h"
#include "link_check/string_value_fault.h"
#include "link_check/windows_answer.h"
#include "scheme_registration/registration_values.h"
#include "scheme_registration/scheme_names.h"

namespace link_check {
namespace {

using namespace launcher_proxy;  // The registration's names.

std::wstring FolderOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

std::wstring Hkcu(const std::wstring& key) { return L"HKCU\\" + key; }

// The keys and the shared value the per-user registration writes, each saved before it is.
bool SaveRegistration(RegistryUndo& undo) {
  return undo.SaveKey(kSchemeKey) && undo.SaveKey(kProgIdKey) && undo.SaveKey(kCapabilitiesKey) &&
         undo.SaveSharedValue(kRegisteredApplicationsKey, kRegisteredApplicationValue);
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
  for (const wchar_t* key : {kSchemeKey, kProgIdKey, kCapabilitiesKey}) {
    const LSTATUS status = DeleteUserKeyTree(key);
    if (status != ERROR_SUCCESS) {
      failed = Hkcu(key);
      return status;
    }
  }
  using scheme_registration::Part;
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

// The per-user registration that RegisterPerUser writes, removed: its keys, and the
// RegisteredApplications value while it names them.
LSTATUS RemovePerUser(std::wstring& failed) {
  for (const wchar_t* key : {kSchemeKey, kProgIdKey, kCapabilitiesKey}) {
    const LSTATUS status = DeleteUserKeyTree(key);
    if (status != ERROR_SUCCESS) {
      failed = Hkcu(key);
      return status;
    }
  }
  base::win::RegistryKey key;
  LSTATUS status =
      key.Open(HKEY_CURRENT_USER, kRegisteredApplicationsKey, KEY_QUERY_VALUE | KEY_SET_VALUE);
  if (status == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
  if (status == ERROR_SUCCESS) {
    const RegistryValue value = key.ReadValue(kRegisteredApplicationValue);
    if (value.status == ERROR_FILE_NOT_FOUND || StoredText(value) != kCapabilitiesKey) {
      return ERROR_SUCCESS;
    }
    status = key.DeleteValue(kRegisteredApplicationValue);
  }
  if (status != ERROR_SUCCESS) failed = Hkcu(kRegisteredApplicationsKey);
  return status;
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
  return {Hkcu(kSchemeKey), Hkcu(kProgIdKey), Hkcu(kCapabilitiesKey)};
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

RepairPlan PlanRepair(const SchemeFacts& scheme, const LauncherFacts& launcher, bool take_over) {
  RepairPlan plan;
  const ClassKeyFacts& user = scheme.user;
  // Only what Windows' answer shows to be broken is mended; a registry that reads oddly while
  // links open in the proxy is left as it is.
  const WindowsAnswer answer = WindowsView(scheme);
  if (AnswerOpensLinksInTheProxy(answer, scheme)) {
    if ((user.exists && !OpensLinksInTheProxy(user)) || HasStaleRepairMark(user)) {
      plan.left_alone.push_back(user.name +
                                L" does not open links by itself, but Windows' own answer opens "
                                L"them in the proxy, so it is left as it is.");
    }
    return plan;
  }
  const std::wstring proxy = FindInstalledProxy(launcher);
  if (user.exists && (!OpensLinksInTheProxy(user) || HasStaleRepairMark(user))) {
    const bool another_program =
        HasUsableCommand(user) && user.program.exists && !IsProxy(user.program);
    if (another_program && !take_over) {
      plan.left_alone.push_back(user.name + L" names another program, " + user.parsed.program +
                                L"; --take-over replaces it.");
    } else if (OpensLinksInTheProxy(scheme.machine) && !RepairMarkProxy(user).empty()) {
      // The link check's own registration goes whole: its ProgId and Settings entry too.
      plan.steps.push_back({RepairStep::Kind::kRemovePerUser, kSchemeKey, L"",
                            L"remove the per-user registration that an earlier repair wrote, " +
                                user.name + L", which hides " + scheme.machine.name +
                                L" (that one works)"});
    } else if (OpensLinksInTheProxy(scheme.machine)) {
      plan.steps.push_back({RepairStep::Kind::kDeleteKey, kSchemeKey, L"",
                            L"delete " + user.name + L", which hides " + scheme.machine.name +
                                L" (that one works)"});
    } else if (!proxy.empty() || (user.program.exists && IsProxy(user.program))) {
      // The proxy the per-user key names, where it is one, else the installed one.
      const std::wstring own =
          user.program.exists && IsProxy(user.program) ? user.parsed.program : proxy;
      plan.steps.push_back({RepairStep::Kind::kRegisterPerUser, L"", own,
                            L"replace " + user.name +
                                L", which does not open links in the "
                                L"proxy, with the per-user registration of " +
                                own});
    } else if (!HasUsableCommand(user) || !user.program.exists) {
      plan.steps.push_back({RepairStep::Kind::kDeleteKey, kSchemeKey, L"",
                            L"delete " + user.name + L", which names nothing that exists"});
    } else {
      plan.left_alone.push_back(user.name +
                                L" does not open links in the proxy, and no installed proxy was "
                                L"found to register instead.");
    }
  }
  for (const UserChoiceFacts* choice : {&scheme.user_choice_latest, &scheme.user_choice}) {
    const std::wstring& key = choice->key;
    switch (ClassifyChoice(*choice, scheme)) {
      case ChoiceState::kStale:
        plan.steps.push_back(
            {RepairStep::Kind::kDeleteKey, key, L"",
             L"delete " + choice->name + L", a choice of a ProgId or program that does not exist"});
        break;
      case ChoiceState::kOtherProgram:
        if (take_over) {
          plan.steps.push_back({RepairStep::Kind::kDeleteKey, key, L"",
                                L"delete " + choice->name + L", the choice of another program"});
        } else {
          plan.left_alone.push_back(choice->name +
                                    L" chooses another program; --take-over deletes it.");
        }
        break;
      case ChoiceState::kUnreadable:
        plan.left_alone.push_back(choice->name + L" cannot be read, so it is left as it is.");
        break;
      case ChoiceState::kAbsent:
      case ChoiceState::kProxy: break;
    }
  }
  if (!user.exists && !scheme.machine.exists) {
    if (!proxy.empty()) {
      plan.steps.push_back({RepairStep::Kind::kRegisterPerUser, L"", proxy,
                            L"register " + proxy +
                                L" for this user: tarnvale: is not "
                                L"registered at all"});
    } else {
      plan.left_alone.push_back(
          L"tarnvale: is not registered, and no installed proxy was found "
          L"beside Tarnvale.exe, in the recorded folder or in Program "
          L"Files to register.");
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
