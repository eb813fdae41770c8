#ifndef BENCH_TIMED_LAUNCH_H_
#define BENCH_TIMED_LAUNCH_H_

#include <windows.h>

#include <string>

// Both measured from just before CreateProcessW of the program, or ShellExecuteExW of a link.
struct LaunchTimes {
  double exited_ms = 0;            // Until the program (the one the shell started) has exited.
  double launcher_running_ms = 0;  // Until the launcher it started has signalled its event.
  DWORD process_id = 0;            // Of the program started directly; 0 through the shell.
};

// Starts |program| with the command line "|program|" |argument| and times it. Each call gives the
// launcher a fresh event, named in TARNVALE_BENCH_EVENT, so a launcher from an earlier run cannot
// be taken for this one. False, with a message on stderr, when the program does not start, does
// not exit with 0, or no launcher signals within 30 seconds.
bool TimeLaunch(const std::wstring& program, const std::wstring& argument, LaunchTimes& times);

// Opens |link| as a browser hands it to the system, as the tests open links
// (test_support/shell_open.h), and times it alike, with the program the shell starts for it.
bool TimeShellOpen(const std::wstring& link, LaunchTimes& times);

#endif  // BENCH_TIMED_LAUNCH_H_
