// Stands in for some other running program: it only waits, until the process whose id is its
// argument (the benchmark) has ended, so that a crashed benchmark leaves none behind for long.
#include <windows.h>

#include <cwchar>

#include "base/win/scoped_handle.h"

namespace {

const DWORD kLongestWaitMs = 10 * 60 * 1000;

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR argument_text, int) {
  const DWORD benchmark_id = std::wcstoul(argument_text, nullptr, 10);
  base::win::ScopedHandle benchmark(::OpenProcess(SYNCHRONIZE, FALSE, benchmark_id));
  if (benchmark.IsValid()) {
    ::WaitForSingleObject(benchmark.Get(), kLongestWaitMs);
  } else {
    ::Sleep(kLongestWaitMs);
  }
  return 0;
}
