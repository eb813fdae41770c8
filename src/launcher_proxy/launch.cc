#include "launcher_proxy/launch.h"

#include <algorithm>
#include <cwchar>

#include "base/win/scoped_handle.h"
#include "base/win/system_library.h"

namespace launcher_proxy {
namespace {

// The working directory is taken from a buffer of this many units, four times the classic
// 260-unit path limit; every launcher path a lookup builds is far shorter, so in practice
// nothing is cut.
const size_t kWorkingDirectoryChars = 1040;

// Where PathRemoveFileSpecW cuts |path|: at its last backslash, or just past a colon and the
// backslash that follows it ("C:\x" keeps "C:\"), whichever comes later; one or two leading
// backslashes (a root, a UNC prefix) always stay. Written out so that the success path does not
// map shlwapi, which brings user32 and gdi32 with it.
size_t FileSpecStart(const std::wstring& path) {
  size_t start = 0;
  size_t i = 0;
  while (i < 2 && i < path.size() && path[i] == L'\\') start = ++i;
  for (; i < path.size(); ++i) {
    if (path[i] == L'\\') {
      start = i;
    } else if (path[i] == L':') {
      start = i + 1;
      if (start < path.size() && path[start] == L'\\') ++start;
      ++i;  // The character after a colon is never a cut point of its own.
    }
  }
  return start;
}

// Lets the launcher take the foreground. user32 is mapped only now, once the launcher runs.
void AllowToTakeForeground(DWORD process_id) {
  const base::win::SystemLibrary user(L"user32.dll");
  auto* allow = user.GetFunction<decltype(::AllowSetForegroundWindow)>("AllowSetForegroundWindow");
  if (allow) allow(process_id);
}

}  // namespace

std::wstring WorkingDirectoryFor(const std::wstring& launcher_path) {
  // As a zero-filled buffer of the working directory's size would hold it: cut at the first NUL
  // or short of the buffer's end.
  std::wstring path(launcher_path.c_str(),
                    std::min(launcher_path.size(), kWorkingDirectoryChars - 1));
  path.resize(std::wcslen(path.c_str()));
  // A recorded folder may use forward slashes, which Windows accepts in paths but
  // PathRemoveFileSpecW does not split at: "C:/Games/x.exe" would leave "C:".
  std::replace(path.begin(), path.end(), L'/', L'\\');
  path.resize(FileSpecStart(path));
  return path;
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
  AllowToTakeForeground(process_info.dwProcessId);
  return true;
}

}  // namespace launcher_proxy
