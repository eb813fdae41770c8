#ifndef LAUNCHER_PROXY_RUNNING_PROCESS_LOOKUP_H_
#define LAUNCHER_PROXY_RUNNING_PROCESS_LOOKUP_H_

#include <windows.h>

#include <string>

extern const wchar_t kMainProcessName[];  // L"Tarnvale.exe"

// The launcher beside the running main application's executable. Only the first process of that
// name in the snapshot counts. An image path that cannot be read, or that does not fit the
// 260-character buffer, makes the strategy fail.
bool FindLauncherFromRunningProcess(std::wstring& launcher_path);

// The id of the first process whose executable file name equals |name| in any ASCII letter
// case; 0 when there is none or the processes cannot be listed.
DWORD FindProcessIdByName(const std::wstring& name);

// |text| with 'A'-'Z' lowered, every other code unit unchanged: the C locale's tolower.
std::wstring ToLowerCopy(const std::wstring& text);

#endif  // LAUNCHER_PROXY_RUNNING_PROCESS_LOOKUP_H_
