#include "link_check/start_context.h"

#include <windows.h>

#include "base/win/scoped_handle.h"

namespace link_check {

bool StartedOutsideAConsole() {
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (output != nullptr && output != INVALID_HANDLE_VALUE) {
    const DWORD type = ::GetFileType(output);
    if (type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE) return false;
  }
  // Two are enough to tell: this process and whoever else shares the console.
  DWORD processes[2] = {};
  const DWORD count = ::GetConsoleProcessList(processes, 2);
  if (count == 1) return true;
  if (count != 0) return false;
  // Zero is a failure. Started with no console at all (DETACHED_PROCESS, say), it has no console
  // screen buffer to open either; any other failure leaves it unknown, and then the console report
  // is the safe side.
  const base::win::ScopedHandle console(::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                      OPEN_EXISTING, 0, nullptr));
  return !console.IsValid();
}

bool HasInteractiveDesktop() {
  const HWINSTA station = ::GetProcessWindowStation();  // Not to be closed.
  if (station == nullptr) return false;
  USEROBJECTFLAGS flags = {};
  DWORD needed = 0;
  if (!::GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof(flags), &needed)) {
    return false;
  }
  return (flags.dwFlags & WSF_VISIBLE) != 0;
}

}  // namespace link_check
