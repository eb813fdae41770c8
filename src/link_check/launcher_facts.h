#ifndef LINK_CHECK_LAUNCHER_FACTS_H_
#define LINK_CHECK_LAUNCHER_FACTS_H_

#include <windows.h>

#include <string>

#include "launcher_proxy/process_trust.h"

#include "link_check/registry_value.h"

namespace link_check {

// The three places the proxy looks for the launcher, in its order, read with the proxy's own
// code (launcher_proxy/), and what that code decides.

// 1. Beside the first Tarnvale.exe of a process snapshot.
struct RunningApplicationFacts {
  DWORD process_id = 0;  // 0: none running.
  bool opened = false;   // With the rights the proxy asks for.
  DWORD open_error = 0;
  std::wstring image_path;                 // Empty when it could not be read or was too long.
  bool names_main_application = false;     // The image path's file name is Tarnvale.exe.
  bool trust_read = false;                 // Both tokens, this program's and the process's.
  launcher_proxy::ProcessTrust trust;      // The process's token, as the proxy reads it.
  launcher_proxy::ProcessTrust own_trust;  // This program's.
  bool trusted = false;                    // The proxy's own test of the two.
  std::wstring candidate;                  // Its folder plus the launcher's name.
  bool candidate_accepted = false;
};

// 2. The installation record, 32-bit view; and whether a record sits in the 64-bit view only.
struct InstallationRecordFacts {
  RegistryValue value;
  bool accepted_by_proxy = false;  // The proxy's own reader of the value.
  std::wstring folder;             // The stored text up to its first terminator.
  std::wstring candidate;
  bool candidate_accepted = false;
  bool candidate_exists = false;         // Exists as a file, full path or not.
  bool launcher_with_backslash = false;  // Without the trailing backslash: one inserted finds it.
  bool in_64_bit_view = false;
};

// 3. %ProgramFiles(x86)%\tarnvale\.
struct ProgramFilesFacts {
  bool folder_known = false;
  std::wstring candidate;
  bool candidate_accepted = false;
};

enum class LauncherPlace { kNone, kRunningApplication, kInstallationRecord, kProgramFiles };

struct LauncherFacts {
  RunningApplicationFacts running;
  InstallationRecordFacts record;
  ProgramFilesFacts program_files;
  // What the proxy's lookups, run in its order, return now.
  LauncherPlace place = LauncherPlace::kNone;
  std::wstring launcher_path;
  std::wstring working_directory;
};

LauncherFacts ReadLauncherFacts();

// The stable names of the places, for reports: "running_application", ...
const char* LauncherPlaceName(LauncherPlace place);

}  // namespace link_check

#endif  // LINK_CHECK_LAUNCHER_FACTS_H_
