#include "link_check/launcher_verdicts.h"

#include "launcher_proxy/installation_names.h"
#include "launcher_proxy/registry_lookup.h"

namespace link_check {
namespace {

using launcher_proxy::kLauncherFileName;

const wchar_t kRecordName[] = L"HKLM\\SOFTWARE\\Tarnvale, value InstallFolder (32-bit view)";

// One place as the proxy found it: used, refused (with why and what to do), or not there.
struct PlaceState {
  enum class Kind { kUsed, kRefused, kAbsent } kind = Kind::kAbsent;
  std::wstring text;
  std::wstring action;
};

PlaceState Used(const std::wstring& text) { return {PlaceState::Kind::kUsed, text, L""}; }
PlaceState Refused(const std::wstring& text, const std::wstring& action) {
  return {PlaceState::Kind::kRefused, text, action};
}
PlaceState Absent(const std::wstring& text, const std::wstring& action = std::wstring()) {
  return {PlaceState::Kind::kAbsent, text, action};
}

PlaceState RunningApplicationState(const RunningApplicationFacts& r) {
  const std::wstring skip_action =
      L"Nothing to do here: the proxy skips such a process and tries the installation record.";
  if (r.process_id == 0) return Absent(L"Tarnvale.exe is not running.");
  const std::wstring process = L"Tarnvale.exe (process " + std::to_wstring(r.process_id) + L")";
  if (!r.opened) {
    return Refused(process + L" cannot be opened (error " + std::to_wstring(r.open_error) +
                       L"), as for another user's process.",
                   skip_action);
  }
  if (r.image_path.empty()) {
    return Refused(process + L": its image path cannot be read, or is 260 characters or longer.",
                   skip_action);
  }
  if (!r.names_main_application) {
    return Refused(process + L" runs " + r.image_path +
                       L", which is not named Tarnvale.exe (the id went to another program).",
                   skip_action);
  }
  if (!r.trust_read) {
    return Refused(process + L" runs " + r.image_path + L", but its token cannot be read.",
                   skip_action);
  }
  if (!r.trusted) {
    // The reasons MayFollowProcess refuses, in its order.
    std::wstring why;
    if (r.trust.app_container && !r.own_trust.app_container) {
      why = L"it runs in an AppContainer";
    } else if (r.trust.restricted && !r.own_trust.restricted) {
      why = L"its token is restricted";
    } else {
      why = L"it runs below this program's integrity level (" +
            std::to_wstring(r.trust.integrity_level) + L" < " +
            std::to_wstring(r.own_trust.integrity_level) + L")";
    }
    return Refused(process + L" runs " + r.image_path + L", but " + why +
                       L", so the proxy does not follow it.",
                   skip_action);
  }
  if (!r.candidate_accepted) {
    return Refused(
        process + L" runs " + r.image_path + L", but " + r.candidate + L" does not exist.",
        L"Reinstall Tarnvale, so that the launcher is beside Tarnvale.exe again.");
  }
  return Used(process + L" runs " + r.image_path + L", trusted; the launcher is beside it: " +
              r.candidate + L".");
}

// How the value is stored: " (REG_SZ, 36 bytes, with its terminator)".
std::wstring StoredAs(const RegistryValue& value) {
  if (value.status != ERROR_SUCCESS && value.status != ERROR_MORE_DATA) return std::wstring();
  std::wstring stored =
      L" (" + RegistryTypeName(value.type) + L", " + std::to_wstring(value.byte_count) + L" bytes";
  if (!value.data.empty()) {
    stored += EndsWithTerminator(value) ? L", with its terminator" : L", without its terminator";
  }
  return stored + L")";
}

PlaceState InstallationRecordState(const InstallationRecordFacts& i, const InstallationWay& way) {
  const std::wstring fix_value =
      L"Reinstall Tarnvale, or set InstallFolder in the 32-bit view to the installation folder "
      L"as REG_SZ, ending with a backslash.";
  const std::wstring only_64 =
      i.in_64_bit_view ? L" A record exists in the 64-bit view, which the proxy never reads: a "
                         L"64-bit program wrote it."
                       : L"";
  const StringValueFault fault =
      FindStringValueFault(i.value, launcher_proxy::kInstallFolderMaxChars * sizeof(wchar_t));
  if (fault == StringValueFault::kMissing) {
    return Absent(
        L"There is no installation record (" + std::wstring(kRecordName) + L")." + only_64,
        L"The game's installer writes the record: " + PlayerAdvice(way));
  }
  if (!i.accepted_by_proxy) {
    std::wstring text = L"The installation record is refused: " +
                        DescribeStringValueFault(fault, i.value) + StoredAs(i.value) + L".";
    if (!i.folder.empty()) text += L" It reads " + i.folder + L".";
    return Refused(text + only_64, fix_value);
  }
  const std::wstring& folder = i.folder;
  if (!folder.empty() && folder.back() != L'\\' && !i.candidate_accepted) {
    std::wstring text = L"The installation record holds " + folder + StoredAs(i.value) +
                        L", without the trailing backslash, so the proxy looks for " + i.candidate +
                        L".";
    if (i.launcher_with_backslash) text += L" With the backslash it would find the launcher.";
    return Refused(text, L"Add the backslash at the end of InstallFolder, or reinstall Tarnvale.");
  }
  if (!i.candidate_accepted) {
    const std::wstring why =
        i.candidate_exists ? L" exists but is not a full path, and the proxy takes only full paths"
                           : L" does not exist";
    return Refused(L"The installation record names " + folder + StoredAs(i.value) + L", but " +
                       i.candidate + why + L".",
                   L"Reinstall Tarnvale into that folder, or correct InstallFolder to the folder "
                   L"that holds " +
                       std::wstring(kLauncherFileName) + L".");
  }
  return Used(L"The installation record names " + folder + StoredAs(i.value) +
              L"; the launcher is there: " + i.candidate + L".");
}

PlaceState ProgramFilesState(const ProgramFilesFacts& p) {
  if (!p.folder_known) return Absent(L"The Program Files (x86) folder is not known here.");
  if (!p.candidate_accepted) return Absent(p.candidate + L" does not exist.");
  return Used(L"The launcher is in the conventional folder: " + p.candidate + L".");
}

}  // namespace

Findings LauncherVerdicts(const LauncherFacts& facts, const InstallationWay& way) {
  const struct {
    const char* check;
    LauncherPlace place;
    PlaceState state;
  } kPlaces[] = {
      {"launcher.running_application", LauncherPlace::kRunningApplication,
       RunningApplicationState(facts.running)},
      {"launcher.installation_record", LauncherPlace::kInstallationRecord,
       InstallationRecordState(facts.record, way)},
      {"launcher.program_files", LauncherPlace::kProgramFiles,
       ProgramFilesState(facts.program_files)},
  };
  Findings findings;
  bool used_earlier = false;
  std::wstring record_action;  // The record's advice, when the record is reported as the problem.
  for (const auto& p : kPlaces) {
    Finding finding{p.check, Verdict::kNote, p.state.text, std::wstring(), {}, {}, false};
    if (p.place == facts.place) {
      finding.verdict = Verdict::kOk;
    } else if (used_earlier) {
      finding.text += L" (The proxy does not look here: it found the launcher before.)";
    } else if (facts.place == LauncherPlace::kNone && p.state.kind != PlaceState::Kind::kUsed &&
               !p.state.action.empty() && p.place == LauncherPlace::kInstallationRecord) {
      // With no launcher anywhere, the record is what the installation is meant to fix.
      finding.verdict = Verdict::kProblem;
      finding.action = p.state.action;
      record_action = p.state.action;
    } else if (p.state.kind == PlaceState::Kind::kRefused && facts.place != LauncherPlace::kNone) {
      finding.text += L" The proxy goes on to the next place.";
    }
    used_earlier = used_earlier || p.place == facts.place;
    findings.push_back(finding);
  }

  if (facts.place == LauncherPlace::kNone) {
    // The same advice as the record's line, so that the report gives it once for both.
    findings.push_back({"launcher.result",
                        Verdict::kProblem,
                        L"The proxy would find no launcher: a link ends with exit code -1 and "
                        L"the log line \"Can't find tarnvale location ...\".",
                        !record_action.empty()
                            ? record_action
                            : L"Fix the place above that should name the installation. The "
                              L"game's installer writes the installation record: " +
                                  PlayerAdvice(way),
                        {},
                        {},
                        false});
  } else {
    findings.push_back(
        {"launcher.result",
         Verdict::kOk,
         L"The proxy would start " + facts.launcher_path + L" in " + facts.working_directory + L".",
         std::wstring(),
         {},
         {},
         false});
  }
  return findings;
}

}  // namespace link_check
