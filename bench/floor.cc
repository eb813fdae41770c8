// One floor of the benchmark: the least a proxy could do, built up one step at a time. Its
// target (bench/CMakeLists.txt) names the steps it makes, and each floor makes one step more than
// the floor before it, so the difference between two neighbouring floors is what that step costs:
//
//   bare floor        only the start: the launcher whose full path TARNVALE_BENCH_LAUNCHER holds,
//                     in its own folder, with this program's command line as it came
//   snapshot floor    + TARNVALE_FLOOR_WALKS_SNAPSHOT: walks the process snapshot looking for
//                     the main application
//   record floor      + TARNVALE_FLOOR_READS_RECORD: the launcher's path comes from the
//                     installation record (32-bit view) instead of the environment
//   attributes floor  + TARNVALE_FLOOR_CHECKS_ATTRIBUTES: the candidate must exist and be no
//                     folder (GetFileAttributesW)
//   lean floor        + TARNVALE_FLOOR_SPLITS_THROUGH_API_SET: the command line split with
//                     CommandLineToArgvW, resolved at run time through its API set
//
// The lean floor is what every run of the proxy must do, and nothing else. Beside the chain, the
// shell32 floor is the lean floor with TARNVALE_FLOOR_SPLITS_THROUGH_SHELL32 instead: the split
// imported from shell32, which maps user32, gdi32 and shlwapi before the launcher can start.
//
// No C runtime: each floor imports only the DLLs its own steps need (kernel32, advapi32 for the
// record, shell32 for its split).
#include <windows.h>

#include "base/win/scoped_handle.h"
#include "bench/floor_launch.h"
#include "test_support/bench_variables.h"

#if defined(TARNVALE_FLOOR_WALKS_SNAPSHOT)
#include "bench/snapshot_walk.h"
#endif
#if defined(TARNVALE_FLOOR_READS_RECORD)
#include "bench/installation_record_read.h"
#endif
#if defined(TARNVALE_FLOOR_SPLITS_THROUGH_SHELL32)
#include <shellapi.h>
#endif

namespace {

// The longest path any floor builds: a recorded folder of up to 259 units and the file name.
const size_t kLauncherPathChars = MAX_PATH + 32;

#if defined(TARNVALE_FLOOR_SPLITS_THROUGH_API_SET)
using CommandLineToArgvWFunction = LPWSTR*(WINAPI*)(LPCWSTR, int*);

// As the proxy reaches it: the API set that Windows 8 and later map to shcore, shell32 only where
// the set is missing, both from the system folder alone.
CommandLineToArgvWFunction ResolveCommandLineToArgvW() {
  const wchar_t* const kModules[] = {L"api-ms-win-downlevel-shell32-l1-1-0.dll", L"shell32.dll"};
  for (const wchar_t* module_name : kModules) {
    HMODULE module = ::LoadLibraryExW(module_name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module == nullptr) continue;
    // The module stays loaded for the rest of this short process.
    if (FARPROC function = ::GetProcAddress(module, "CommandLineToArgvW")) {
      return reinterpret_cast<CommandLineToArgvWFunction>(reinterpret_cast<void*>(function));
    }
  }
  return nullptr;
}
#endif

#if defined(TARNVALE_FLOOR_SPLITS_THROUGH_API_SET) || defined(TARNVALE_FLOOR_SPLITS_THROUGH_SHELL32)
// Splits the command line as the proxy does before it forwards it; the floor then forwards the
// command line as it came, which for the benchmark's one argument is the same text.
bool SplitCommandLine() {
#if defined(TARNVALE_FLOOR_SPLITS_THROUGH_API_SET)
  const CommandLineToArgvWFunction command_line_to_argv = ResolveCommandLineToArgvW();
  if (command_line_to_argv == nullptr) return false;
#else
  const auto command_line_to_argv = ::CommandLineToArgvW;
#endif
  int count = 0;
  base::win::ScopedLocalMemory<wchar_t*> arguments(
      command_line_to_argv(::GetCommandLineW(), &count));
  return arguments.IsValid();
}
#endif

// The launcher's path as this floor finds it, into |path| (kLauncherPathChars units).
bool FindLauncher(wchar_t* path) {
#if defined(TARNVALE_FLOOR_WALKS_SNAPSHOT)
  // The proxy's first lookup, made on every run; the benchmark runs without the main
  // application, so the walk goes through every process and finds nothing.
  MainApplicationRuns();
#endif
#if defined(TARNVALE_FLOOR_READS_RECORD)
  if (ReadLauncherPathFromInstallationRecord(path, kLauncherPathChars) == 0) return false;
#else
  const DWORD length = ::GetEnvironmentVariableW(kBenchLauncherVariable, path, kLauncherPathChars);
  if (length == 0 || length >= kLauncherPathChars) return false;
#endif
#if defined(TARNVALE_FLOOR_CHECKS_ATTRIBUTES)
  const DWORD attributes = ::GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return false;
  }
#endif
  return true;
}

bool RunFloor() {
  wchar_t launcher_path[kLauncherPathChars];
  if (!FindLauncher(launcher_path)) return false;
#if defined(TARNVALE_FLOOR_SPLITS_THROUGH_API_SET) || defined(TARNVALE_FLOOR_SPLITS_THROUGH_SHELL32)
  if (!SplitCommandLine()) return false;
#endif
  return StartLauncherInItsFolder(launcher_path, ::GetCommandLineW());
}

}  // namespace

extern "C" void WINAPI BenchEntry() { ::ExitProcess(RunFloor() ? 0 : 1); }
