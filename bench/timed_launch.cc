#include "bench/timed_launch.h"

#include <cstdio>
#include <functional>

#include "base/win/scoped_handle.h"
#include "test_support/bench_variables.h"
#include "test_support/program_start.h"
#include "test_support/shell_open.h"

namespace {

const DWORD kTimeoutMs = 30000;

double MillisecondsBetween(const LARGE_INTEGER& start, const LARGE_INTEGER& end) {
  static LARGE_INTEGER frequency = {};
  if (frequency.QuadPart == 0) ::QueryPerformanceFrequency(&frequency);
  return static_cast<double>(end.QuadPart - start.QuadPart) * 1000.0 /
         static_cast<double>(frequency.QuadPart);
}

double MillisecondsSince(const LARGE_INTEGER& start) {
  LARGE_INTEGER now;
  ::QueryPerformanceCounter(&now);
  return MillisecondsBetween(start, now);
}

std::wstring FreshEventName() {
  static unsigned run = 0;
  return L"tarnvale_bench_" + std::to_wstring(::GetCurrentProcessId()) + L"_" +
         std::to_wstring(++run);
}

// The moment the launcher signals, taken on a thread of its own: the call that starts a program
// may not return at once (the shell may wait for the program it started to become idle).
struct EventWatch {
  HANDLE event = nullptr;
  bool signalled = false;
  LARGE_INTEGER signalled_at = {};
};

DWORD WINAPI WatchEvent(void* context) {
  EventWatch& watch = *static_cast<EventWatch*>(context);
  if (::WaitForSingleObject(watch.event, kTimeoutMs) == WAIT_OBJECT_0) {
    ::QueryPerformanceCounter(&watch.signalled_at);
    watch.signalled = true;
  }
  return 0;
}

// Starts the program and waits for it: true, with its exit code, once it has exited; false,
// with a message on stderr, when it did not start or did not exit within kTimeoutMs.
using ProgramRun = std::function<bool(DWORD& process_id, DWORD& exit_code)>;

bool TimeStart(const std::wstring& what, const ProgramRun& run_program, LaunchTimes& times) {
  const std::wstring event_name = FreshEventName();
  base::win::ScopedHandle event(::CreateEventW(nullptr, TRUE, FALSE, event_name.c_str()));
  if (!event.IsValid() || !::SetEnvironmentVariableW(kBenchEventVariable, event_name.c_str())) {
    std::fprintf(stderr, "cannot create the launcher's event, error %lu\n", ::GetLastError());
    return false;
  }
  EventWatch watch;
  watch.event = event.Get();
  base::win::ScopedHandle watcher(::CreateThread(nullptr, 0, WatchEvent, &watch, 0, nullptr));
  if (!watcher.IsValid()) {
    std::fprintf(stderr, "cannot start a thread, error %lu\n", ::GetLastError());
    return false;
  }

  LARGE_INTEGER start;
  ::QueryPerformanceCounter(&start);
  DWORD exit_code = 0;
  const bool done = run_program(times.process_id, exit_code);
  if (done) times.exited_ms = MillisecondsSince(start);
  if (!done) ::SetEvent(event.Get());  // Lets the watcher go at once.
  ::WaitForSingleObject(watcher.Get(), INFINITE);
  if (!done) return false;

  if (!watch.signalled) {
    std::fprintf(stderr, "%ls did not start a launcher within %lu ms\n", what.c_str(), kTimeoutMs);
    return false;
  }
  times.launcher_running_ms = MillisecondsBetween(start, watch.signalled_at);
  if (exit_code != 0) {
    std::fprintf(stderr, "%ls exited with %lu\n", what.c_str(), exit_code);
    return false;
  }
  return true;
}

}  // namespace

bool TimeLaunch(const std::wstring& program, const std::wstring& argument, LaunchTimes& times) {
  return TimeStart(
      program,
      [&](DWORD& process_id, DWORD& exit_code) {
        std::wstring command_line = L"\"" + program + L"\" " + argument;
        const test_support::StartedProgram started =
            test_support::StartProgram(program, command_line);
        if (!started.process.IsValid()) {
          std::fprintf(stderr, "cannot start %ls, error %lu\n", program.c_str(), started.error);
          return false;
        }
        const base::win::ScopedHandle& process = started.process;
        process_id = started.id;
        if (::WaitForSingleObject(process.Get(), kTimeoutMs) != WAIT_OBJECT_0) {
          std::fprintf(stderr, "%ls did not exit within %lu ms\n", program.c_str(), kTimeoutMs);
          ::TerminateProcess(process.Get(), 1);
          return false;
        }
        return ::GetExitCodeProcess(process.Get(), &exit_code) != FALSE;
      },
      times);
}

bool TimeShellOpen(const std::wstring& link, LaunchTimes& times) {
  const std::wstring what = L"the program the shell started for " + link;
  return TimeStart(
      what,
      [&](DWORD&, DWORD& exit_code) {
        // Returns once the handler has exited.
        const test_support::ShellOpenResult opened =
            test_support::OpenThroughShell(link, kTimeoutMs);
        if (!opened.opened) {
          std::fprintf(stderr, "ShellExecuteExW of %ls failed, error %lu\n", link.c_str(),
                       opened.error);
          return false;
        }
        if (!opened.has_process) {
          std::fprintf(stderr, "the shell opened %ls without starting a process\n", link.c_str());
          return false;
        }
        if (!opened.exited) {
          std::fprintf(stderr, "%ls did not exit within %lu ms\n", what.c_str(), kTimeoutMs);
          return false;
        }
        exit_code = opened.exit_code;
        return true;
      },
      times);
}
