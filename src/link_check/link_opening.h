#ifndef LINK_CHECK_LINK_OPENING_H_
#define LINK_CHECK_LINK_OPENING_H_

#include <windows.h>

#include <string>

#include "link_check/program_identity.h"

namespace link_check {

// The longest link the shell takes on Windows (INTERNET_MAX_URL_LENGTH), in UTF-16 units.
inline constexpr size_t kMaxLinkLength = 2083;

// How long --open waits for the handler; the proxy exits at once.
inline constexpr DWORD kHandlerWaitMs = 30000;

// What happened when a link was opened through the shell as a browser opens it.
struct LinkOpening {
  std::wstring link;
  bool too_long = false;     // Not passed on: longer than kMaxLinkLength.
  bool opened = false;       // ShellExecuteExW succeeded.
  DWORD error = 0;           // Its error when it did not.
  bool has_process = false;  // The shell started a program and gave its handle.
  std::wstring handler;      // That program's image path.
  ProgramIdentity handler_identity;
  bool exited = false;      // Within kHandlerWaitMs.
  DWORD exit_code = 0;      // All 32 bits.
  bool under_wine = false;  // Whose shell gives another error for a scheme without a handler.
};

// ShellExecuteExW with the verb "open" and no error dialog, then waits up to |wait_ms| for the
// program the shell started. Initialises COM on the calling thread, as the shell asks (a thread
// that has it already keeps it). |identify_handler|: also read the started program's path and
// version resource (handler, handler_identity), which only the link check reports.
LinkOpening OpenLink(const std::wstring& link, DWORD wait_ms = kHandlerWaitMs,
                     bool identify_handler = true);

}  // namespace link_check

#endif  // LINK_CHECK_LINK_OPENING_H_
