#ifndef LINK_CHECK_LAUNCHER_FACTS_H_
#define LINK_CHECK_LAUNCHER_FACTS_H_

#include <windows.h>

#include <string>

#include "launcher_proxy/launcher_lookup.h"
#include "launcher_proxy/lookup_observer.h"
#include "launcher_proxy/process_trust.h"

#include "link_check/string_value_fault.h"

namespace link_check {

using launcher_proxy::LauncherPlace;

// The three places the proxy looks for the launcher, as one run of the proxy's own lookup
// (launcher_proxy/launcher_lookup.h) reports them step by step. A step the run did not reach
// keeps its default.

// 1. Beside the first Tarnvale.exe of the process snapshot.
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

struct LauncherFacts {
  RunningApplicationFacts running;
  InstallationRecordFacts record;
  ProgramFilesFacts program_files;
  // What the lookup returned, in the same run that gave the facts above.
  LauncherPlace place = LauncherPlace::kNone;
  std::wstring launcher_path;
  std::wstring working_directory;
};

// The lookup's observer that writes down what each step saw.
class LauncherFactsObserver : public launcher_proxy::LookupObserver {
 public:
  void OnProcessSearched(DWORD process_id);
  void OnProcessOpened(bool opened);
  void OnImagePathRead(const std::wstring& image_path);
  void OnImageNamed(bool names_main_application);
  void OnTrustRead(bool read, const launcher_proxy::ProcessTrust& process,
                   const launcher_proxy::ProcessTrust& own, bool trusted);
  void OnRecordKeyOpened(LSTATUS status, HKEY key);
  void OnRecordFolderRead(bool accepted, const std::wstring& folder);
  void OnProgramFilesFolderRead(bool known);
  void OnCandidate(LauncherPlace place, const std::wstring& candidate, bool accepted);

  LauncherFacts facts;
};

// What a report adds to the run's facts: the launcher's working directory, and about the record
// what the proxy does not ask (a record only in the 64-bit view, a launcher one backslash away).
void CompleteLauncherFacts(const std::wstring& launcher_path, LauncherFacts& facts);

// One run of the proxy's lookup, watched by |observer| (a LauncherFactsObserver, or a test's
// observer derived from it). The places after the one that gave the launcher, where the proxy
// stops, are then asked too, so that the report can say what they hold; the process snapshot is
// taken once, by the first place.
template <typename Observer>
LauncherFacts ReadLauncherFacts(Observer& observer) {
  std::wstring launcher_path;
  const LauncherPlace place = launcher_proxy::FindLauncher(launcher_path, observer);
  bool passed = place == LauncherPlace::kNone;  // Every place was asked already.
  for (const LauncherPlace later : launcher_proxy::kLauncherPlaces) {
    if (passed) {
      std::wstring unused;
      launcher_proxy::LookIn(later, unused, observer);
    }
    passed = passed || later == place;
  }
  LauncherFacts facts = observer.facts;
  facts.place = place;
  CompleteLauncherFacts(launcher_path, facts);
  return facts;
}

LauncherFacts ReadLauncherFacts();

// The stable names of the places, for reports: "running_application", ...
const char* LauncherPlaceName(LauncherPlace place);

}  // namespace link_check

#endif  // LINK_CHECK_LAUNCHER_FACTS_H_
