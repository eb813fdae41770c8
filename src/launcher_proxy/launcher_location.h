#ifndef LAUNCHER_PROXY_LAUNCHER_LOCATION_H_
#define LAUNCHER_PROXY_LAUNCHER_LOCATION_H_

#include <string>

// Every strategy builds one candidate path for the launcher. When the candidate is accepted it is
// written to |launcher_path| and the strategy returns true; otherwise |launcher_path| is left as
// it was and the strategy returns false. No strategy logs.

extern const wchar_t kLauncherFileName[];  // L"TarnvaleLauncher.exe"

// A candidate is accepted when it is a full path (drive root or UNC) naming an existing file that
// is not a directory. Relative paths are refused without touching the file system, so a file of
// the launcher's name in the caller's current directory is never picked up.
bool IsLauncherCandidate(const std::wstring& candidate);

// The common tail of every strategy: accept |candidate| into |launcher_path| or leave it alone.
bool AcceptLauncherCandidate(const std::wstring& candidate, std::wstring& launcher_path);

// The folder recorded by the installation: HKLM\SOFTWARE\Tarnvale, value InstallFolder, read in
// the 32-bit registry view.
bool FindLauncherFromRegistry(std::wstring& launcher_path);

// The conventional folder: the 32-bit Program Files folder plus \tarnvale\.
bool FindLauncherFromProgramFiles(std::wstring& launcher_path);

#endif  // LAUNCHER_PROXY_LAUNCHER_LOCATION_H_
