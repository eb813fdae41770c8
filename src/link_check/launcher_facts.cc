#include "link_check/launcher_facts.h"

#include <shlobj.h>

#include "base/file.h"
#include "base/win/scoped_handle.h"
#include "launcher_proxy/installation_names.h"
#include "launcher_proxy/launch.h"
#include "launcher_proxy/launcher_candidate.h"
#include "launcher_proxy/process_image.h"
#include "launcher_proxy/process_trust.h"
#include "launcher_proxy/program_files_lookup.h"
#include "launcher_proxy/registry_lookup.h"
#include "launcher_proxy/running_process_lookup.h"
#include "launcher_proxy/shell_folder.h"

namespace link_check {
namespace {

using launcher_proxy::kLauncherFileName;

bool IsFile(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

RunningApplicationFacts ReadRunningApplication() {
  RunningApplicationFacts facts;
  facts.process_id = launcher_proxy::FindProcessIdByName(launcher_proxy::kMainProcessName);
  if (facts.process_id == 0) return facts;
  const base::win::ScopedHandle process = launcher_proxy::OpenForPathRead(facts.process_id);
  facts.opened = process.IsValid();
  if (!facts.opened) {
    facts.open_error = ::GetLastError();
    return facts;
  }
  facts.image_path = launcher_proxy::ReadImagePath(process.Get());
  if (facts.image_path.empty()) return facts;
  const base::File image(facts.image_path.c_str());
  facts.names_main_application = launcher_proxy::NamesMainApplication(image);
  facts.trust_read = launcher_proxy::ReadProcessTrust(::GetCurrentProcess(), facts.own_trust) &&
                     launcher_proxy::ReadProcessTrust(process.Get(), facts.trust);
  // IsTrustedProcess's test, on the tokens just read.
  facts.trusted =
      facts.trust_read && launcher_proxy::MayFollowProcess(facts.trust, facts.own_trust);
  facts.candidate = image.folder() + kLauncherFileName;
  facts.candidate_accepted = launcher_proxy::IsLauncherCandidate(facts.candidate);
  return facts;
}

InstallationRecordFacts ReadInstallationRecord() {
  InstallationRecordFacts facts;
  {
    base::win::ScopedRegistryKey key;
    facts.value.status = ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, launcher_proxy::kInstallKey, 0,
                                         launcher_proxy::kInstallKeyAccess, key.Receive());
    if (facts.value.status == ERROR_SUCCESS) {
      facts.value = ReadRegistryValue(key.Get(), launcher_proxy::kInstallFolderValue);
      facts.accepted_by_proxy = launcher_proxy::ReadInstallFolder(key.Get(), facts.folder);
    }
  }
  if (!facts.accepted_by_proxy) facts.folder = StoredText(facts.value);
  facts.candidate = facts.folder + kLauncherFileName;
  if (facts.accepted_by_proxy) {
    facts.candidate_accepted = launcher_proxy::IsLauncherCandidate(facts.candidate);
  }
  facts.candidate_exists = IsFile(facts.candidate);
  const std::wstring& folder = facts.folder;
  if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') {
    facts.launcher_with_backslash = IsFile(folder + L"\\" + kLauncherFileName);
  }
  facts.in_64_bit_view = ReadRegistryValueAt(HKEY_LOCAL_MACHINE, launcher_proxy::kInstallKey,
                                             KEY_WOW64_64KEY, launcher_proxy::kInstallFolderValue)
                             .status != ERROR_FILE_NOT_FOUND;
  return facts;
}

ProgramFilesFacts ReadProgramFiles() {
  ProgramFilesFacts facts;
  wchar_t folder[MAX_PATH] = {};
  facts.folder_known = launcher_proxy::GetShellFolderPath(CSIDL_PROGRAM_FILESX86, folder);
  if (!facts.folder_known) return facts;
  facts.candidate = std::wstring(folder) + launcher_proxy::kInstallSubfolder + kLauncherFileName;
  facts.candidate_accepted = launcher_proxy::IsLauncherCandidate(facts.candidate);
  return facts;
}

}  // namespace

const char* LauncherPlaceName(LauncherPlace place) {
  switch (place) {
    case LauncherPlace::kNone: return "none";
    case LauncherPlace::kRunningApplication: return "running_application";
    case LauncherPlace::kInstallationRecord: return "installation_record";
    case LauncherPlace::kProgramFiles: return "program_files";
  }
  return "none";
}

LauncherFacts ReadLauncherFacts() {
  LauncherFacts facts;
  facts.running = ReadRunningApplication();
  facts.record = ReadInstallationRecord();
  facts.program_files = ReadProgramFiles();
  // The decision is the proxy's own lookups, run as it runs them.
  std::wstring path;
  if (launcher_proxy::FindLauncherFromRunningProcess(path)) {
    facts.place = LauncherPlace::kRunningApplication;
  } else if (launcher_proxy::FindLauncherFromRegistry(path)) {
    facts.place = LauncherPlace::kInstallationRecord;
  } else if (launcher_proxy::FindLauncherFromProgramFiles(path)) {
    facts.place = LauncherPlace::kProgramFiles;
  }
  facts.launcher_path = path;
  if (!path.empty()) facts.working_directory = launcher_proxy::WorkingDirectoryFor(path);
  return facts;
}

}  // namespace link_check
