#include <windows.h>

#include <string>

#include "launcher_proxy/deep_link_log.h"
#include "launcher_proxy/forwarded_command_line.h"
#include "launcher_proxy/launch.h"
#include "launcher_proxy/launcher_location.h"
#include "launcher_proxy/running_process_lookup.h"
#include "launcher_proxy/utf8.h"

namespace {

const int kExitLauncherStarted = 0;
const int kExitLauncherNotFound = -1;
const int kExitLauncherNotStarted = -2;

const char kLauncherNotFoundFormat[] = "Can't find tarnvale location %s";
const char kLauncherNotStartedFormat[] = "fail to start tarnvale 0x%x : %s";

}  // namespace

// |argument_text| is the command line after the program name, as the C runtime cut it; it goes
// into the log. The launcher gets the whole argument vector, re-quoted.
int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR argument_text, int) {
  std::wstring launcher_path;
  if (!FindLauncherFromRunningProcess(launcher_path) && !FindLauncherFromRegistry(launcher_path) &&
      !FindLauncherFromProgramFiles(launcher_path)) {
    WriteLog(kLauncherNotFoundFormat, WideToUtf8(argument_text).c_str());
    return kExitLauncherNotFound;
  }

  DWORD error = 0;
  if (!StartLauncher(launcher_path, BuildForwardedCommandLine(::GetCommandLineW()), error)) {
    WriteLog(kLauncherNotStartedFormat, static_cast<unsigned>(error),
             WideToUtf8(argument_text).c_str());
    return kExitLauncherNotStarted;
  }
  return kExitLauncherStarted;
}
