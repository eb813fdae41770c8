#ifndef TEST_SUPPORT_SHELL_OPEN_H_
#define TEST_SUPPORT_SHELL_OPEN_H_

#include <windows.h>

#include <string>

#include "link_check/link_opening.h"

namespace test_support {

// What became of a link opened through the shell: opened, error, has_process, exited, exit_code.
using ShellOpenResult = link_check::LinkOpening;

// Opens |link| as a browser hands it to the system: ShellExecuteExW, verb "open", no error
// dialog, then waits for the program the shell started (the scheme's handler), through the link
// check's own opening, so that tests, demo, benchmark and support open links alike. The handler
// is not identified: nothing here reports it, and the benchmark times this call. A link longer
// than the shell takes on Windows is not opened.
inline ShellOpenResult OpenThroughShell(const std::wstring& link, DWORD timeout_ms = 60000) {
  return link_check::OpenLink(link, timeout_ms, /*identify_handler=*/false);
}

}  // namespace test_support

#endif  // TEST_SUPPORT_SHELL_OPEN_H_
