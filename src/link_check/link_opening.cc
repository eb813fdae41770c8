#include "link_check/link_opening.h"

#include <utility>
#include <vector>

#include "base/win/scoped_handle.h"
#include "base/win/shell_open.h"
#include "base/win/wine_detection.h"

namespace link_check {
namespace {

std::wstring ImagePath(HANDLE process) {
  std::vector<wchar_t> path(32768);
  DWORD length = static_cast<DWORD>(path.size());
  if (!::QueryFullProcessImageNameW(process, 0, path.data(), &length)) return std::wstring();
  return std::wstring(path.data(), length);
}

}  // namespace

LinkOpening OpenLink(const std::wstring& link, DWORD wait_ms, bool identify_handler) {
  LinkOpening opening;
  opening.link = link;
  opening.under_wine = base::win::RunningUnderWine();
  if (link.size() > kMaxLinkLength) {
    opening.too_long = true;
    return opening;
  }
  base::win::ShellOpening shell = base::win::OpenThroughShell(link);
  opening.opened = shell.opened;
  opening.error = shell.error;
  if (!opening.opened) return opening;
  // No handle when the shell handed the link to a program that was running already.
  const base::win::ScopedHandle process = std::move(shell.process);
  opening.has_process = process.IsValid();
  if (!opening.has_process) return opening;
  if (identify_handler) {
    opening.handler = ImagePath(process.Get());
    if (!opening.handler.empty()) opening.handler_identity = IdentifyProgram(opening.handler);
  }
  if (::WaitForSingleObject(process.Get(), wait_ms) == WAIT_OBJECT_0) {
    opening.exited = ::GetExitCodeProcess(process.Get(), &opening.exit_code) != FALSE;
  }
  return opening;
}

}  // namespace link_check
