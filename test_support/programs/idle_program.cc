// Stands in for a running program: other programs, or the main application under its name. It
// only waits, until its driver ends it. With the process id of its driver (a test or the
// benchmark) as its argument it waits until that process has ended, at most ten minutes;
// without one, two minutes. So a crashed driver leaves none behind for long.
#include <windows.h>

#include <cwchar>

#include "base/win/scoped_handle.h"

namespace {

const DWORD kLongestWaitForDriverMs = 10 * 60 * 1000;
const DWORD kWaitWithoutDriverMs = 2 * 60 * 1000;

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR argument_text, int) {
  const DWORD driver_id = std::wcstoul(argument_text, nullptr, 10);
  const base::win::ScopedHandle driver(driver_id != 0 ? ::OpenProcess(SYNCHRONIZE, FALSE, driver_id)
                                                      : nullptr);
  if (driver.IsValid()) {
    ::WaitForSingleObject(driver.Get(), kLongestWaitForDriverMs);
  } else {
    ::Sleep(kWaitWithoutDriverMs);
  }
  return 0;
}
