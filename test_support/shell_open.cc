#include "test_support/shell_open.h"

#include "link_check/link_opening.h"

namespace test_support {

ShellOpenResult OpenThroughShell(const std::wstring& link, DWORD timeout_ms) {
  // The link check's own opening, so that tests, demo and support open links alike.
  const link_check::LinkOpening opening = link_check::OpenLink(link, timeout_ms);
  ShellOpenResult result;
  result.opened = opening.opened;
  result.error = opening.error;
  result.exited = opening.exited;
  result.exit_code = opening.exit_code;
  return result;
}

}  // namespace test_support
