#include "bench/timed_launch.h"

#include <cstdio>

#include "base/win/scoped_handle.h"

namespace {

const wchar_t kEventVariable[] = L"TARNVALE_BENCH_EVENT";
const DWORD kTimeoutMs = 30000;

double MillisecondsSince(const LARGE_INTEGER& start) {
  static LARGE_INTEGER frequency = {};
  if (frequency.QuadPart == 0) ::QueryPerformanceFrequency(&frequency);
  LARGE_INTEGER now;
  ::QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart - start.QuadPart) * 1000.0 /
         static_cast<double>(frequency.QuadPart);
}

std::wstring FreshEventName() {
  static unsigned run = 0;
  return L"tarnvale_bench_" + std::to_wstring(::GetCurrentProcessId()) + L"_" +
         std::to_wstring(++run);
}

}  // namespace

bool TimeLaunch(const std::wstring& program, const std::wstring& argument, LaunchTimes& times) {
  const std::wstring event_name = FreshEventName();
  base::win::ScopedHandle event(::CreateEventW(nullptr, TRUE, FALSE, event_name.c_str()));
  if (!event.IsValid() || !::SetEnvironmentVariableW(kEventVariable, event_name.c_str())) {
    std::fprintf(stderr, "cannot create the launcher's event, error %lu\n", ::GetLastError());
    return false;
  }

  std::wstring command_line = L"\"" + program + L"\" " + argument;
  STARTUPINFOW startup_info = {};
  startup_info.cb = sizeof(startup_info);
  PROCESS_INFORMATION process_info = {};
  LARGE_INTEGER start;
  ::QueryPerformanceCounter(&start);
  if (!::CreateProcessW(program.c_str(), &command_line[0], nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup_info, &process_info)) {
    std::fprintf(stderr, "cannot start %ls, error %lu\n", program.c_str(), ::GetLastError());
    return false;
  }
  base::win::ScopedHandle process(process_info.hProcess);
  base::win::ScopedHandle thread(process_info.hThread);
  times.process_id = process_info.dwProcessId;

  // Whichever comes first is timed first; the other is then waited for alone.
  HANDLE waits[] = {process.Get(), event.Get()};
  double* results[] = {&times.exited_ms, &times.launcher_running_ms};
  for (DWORD remaining = 2; remaining > 0; --remaining) {
    const DWORD signalled = ::WaitForMultipleObjects(remaining, waits, FALSE, kTimeoutMs);
    if (signalled >= WAIT_OBJECT_0 + remaining) {
      const char* missing = remaining == 2                ? "neither exited nor started a launcher"
                            : waits[0] == process.Get() ? "did not exit"
                                                        : "did not start a launcher";
      std::fprintf(stderr, "%ls %s within %lu ms\n", program.c_str(), missing, kTimeoutMs);
      ::TerminateProcess(process.Get(), 1);
      return false;
    }
    const DWORD index = signalled - WAIT_OBJECT_0;
    *results[index] = MillisecondsSince(start);
    waits[index] = waits[remaining - 1];
    results[index] = results[remaining - 1];
  }

  DWORD exit_code = 0;
  if (!::GetExitCodeProcess(process.Get(), &exit_code) || exit_code != 0) {
    std::fprintf(stderr, "%ls exited with %lu\n", program.c_str(), exit_code);
    return false;
  }
  return true;
}
