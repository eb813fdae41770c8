#include "test_support/shell_open.h"

#include <shellapi.h>

namespace test_support {

ShellOpenResult OpenThroughShell(const std::wstring& link, DWORD timeout_ms) {
  ShellOpenResult result;
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof(info);
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = L"open";
  info.lpFile = link.c_str();
  info.nShow = SW_HIDE;
  if (!::ShellExecuteExW(&info)) {
    result.error = ::GetLastError();
    return result;
  }
  result.opened = true;
  // No process handle when the shell handed the link to a program already running.
  if (!info.hProcess) return result;
  if (::WaitForSingleObject(info.hProcess, timeout_ms) == WAIT_OBJECT_0) {
    result.exited = ::GetExitCodeProcess(info.hProcess, &result.exit_code) != FALSE;
  }
  ::CloseHandle(info.hProcess);
  return result;
}

}  // namespace test_support
