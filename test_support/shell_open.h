#ifndef TEST_SUPPORT_SHELL_OPEN_H_
#define TEST_SUPPORT_SHELL_OPEN_H_

#include <windows.h>

#include <string>

namespace test_support {

struct ShellOpenResult {
  bool opened = false;      // ShellExecuteExW succeeded
  DWORD error = 0;          // its last error when it did not
  bool exited = false;      // the started program ended within the time given
  DWORD exit_code = 0;      // its full 32-bit exit code
};

// Opens |link| as a browser hands it to the system: ShellExecuteExW, verb "open", no error
// dialog, then waits for the program the shell started (the scheme's handler), through the link
// check's OpenLink (link_check/link_opening.h). A link longer than the shell takes on Windows
// is not opened.
ShellOpenResult OpenThroughShell(const std::wstring& link, DWORD timeout_ms = 60000);

}  // namespace test_support

#endif  // TEST_SUPPORT_SHELL_OPEN_H_
