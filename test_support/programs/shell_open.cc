// Opens a link through the shell as a browser does and reports what became of it:
//
//   shell_open.exe <link>
//
// Prints the exit code of the program the shell started (the scheme's handler) and exits with
// it; exits with 1000 + the error when the shell could not open the link.
#include <windows.h>

#include <cstdio>

#include "test_support/shell_open.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fputs("usage: shell_open.exe <link>\n", stderr);
    return 2;
  }
  const test_support::ShellOpenResult result = test_support::OpenThroughShell(argv[1]);
  if (!result.opened) {
    std::printf("ShellExecuteExW failed, error %lu\n", result.error);
    return 1000 + static_cast<int>(result.error);
  }
  if (!result.exited) {
    std::puts("the shell opened the link, but no program it started ended in time");
    return 3;
  }
  std::printf("the handler exited with code %ld (0x%08lX)\n", static_cast<long>(result.exit_code),
              result.exit_code);
  return static_cast<int>(result.exit_code);
}
