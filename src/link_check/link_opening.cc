#include "link_check/link_opening.h"

#include <objbase.h>
#include <shellapi.h>

#include <vector>

#include "base/win/scoped_handle.h"

namespace link_check {
namespace {

class ScopedComApartment {
 public:
  ScopedComApartment()
      : initialized_(SUCCEEDED(
            ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
  ~ScopedComApartment() {
    if (initialized_) ::CoUninitialize();
  }
  ScopedComApartment(const ScopedComApartment&) = delete;
  ScopedComApartment& operator=(const ScopedComApartment&) = delete;

 private:
  bool initialized_;
};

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
  if (link.size() > kMaxLinkLength) {
    opening.too_long = true;
    return opening;
  }
  const ScopedComApartment com;
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof(info);
  // NOCLOSEPROCESS: the handler's process handle, to wait for. NOASYNC: Microsoft's documentation
  // of SHELLEXECUTEINFO requires it when the calling thread has no message loop, or the process
  // ends soon after the call, so that the shell completes a DDE activation before returning
  // rather than leave it to a message pump; no caller of this (the link check, the tests, the
  // demo's shell_open.exe, the benchmark) runs one. FLAG_NO_UI: a failure is returned, never
  // shown in a message box that nobody would close.
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = L"open";
  info.lpFile = link.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (!::ShellExecuteExW(&info)) {
    opening.error = ::GetLastError();
    return opening;
  }
  opening.opened = true;
  // No handle when the shell handed the link to a program that was running already.
  const base::win::ScopedHandle process(info.hProcess);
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
