#include <windows.h>
#include <shlobj.h>

#include "launcher_proxy/launcher_location.h"

namespace {

const wchar_t kInstallSubfolder[] = L"\\tarnvale\\";

}  // namespace

bool FindLauncherFromProgramFiles(std::wstring& launcher_path) {
  wchar_t program_files[MAX_PATH] = {};
  if (!::SHGetSpecialFolderPathW(nullptr, program_files, CSIDL_PROGRAM_FILESX86, FALSE)) {
    return false;
  }
  std::wstring candidate(program_files);
  candidate += kInstallSubfolder;
  candidate += kLauncherFileName;
  return AcceptLauncherCandidate(candidate, launcher_path);
}
