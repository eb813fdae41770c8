#include "launcher_proxy/launch.h"

#include <shlwapi.h>

#include <algorithm>
#include <vector>

#include "base/win/scoped_handle.h"

namespace {

// Four times the classic path limit; every launcher path a strategy builds is far shorter.
const size_t kWorkingDirectoryChars = 1040;

}  // namespace

std::wstring WorkingDirectoryFor(const std::wstring& launcher_path) {
  std::vector<wchar_t> buffer(kWorkingDirectoryChars, L'\0');
  launcher_path.copy(buffer.data(), buffer.size() - 1);
  // A recorded folder may use forward slashes, which Windows accepts in paths but
  // PathRemoveFileSpecW does not split at: "C:/Games/x.exe" would leave "C:".
  std::replace(buffer.begin(), buffer.end(), L'/', L'\\');
  ::PathRemoveFileSpecW(buffer.data());
  return std::wstring(buffer.data());
}

bool StartLauncher(const std::wstring& launcher_path, std::wstring command_line, DWORD& error) {
  const std::wstring working_directory = WorkingDirectoryFor(launcher_path);
  STARTUPINFOW startup_info = {};
  startup_info.cb = sizeof(startup_info);
  PROCESS_INFORMATION process_info = {};
  // CreateProcessW may write into the command line, so it gets the string's own buffer.
  if (!::CreateProcessW(launcher_path.c_str(), &command_line[0], nullptr, nullptr, FALSE, 0,
                        nullptr, working_directory.c_str(), &startup_info, &process_info)) {
    error = ::GetLastError();
    return false;
  }
  base::win::ScopedHandle process(process_info.hProcess);
  base::win::ScopedHandle thread(process_info.hThread);
  // A deep link should raise the launcher, not flash it in the taskbar. Failure changes nothing.
  ::AllowSetForegroundWindow(process_info.dwProcessId);
  return true;
}
