#include "link_check/opening_verdicts.h"

#include <cstdio>

#include "launcher_proxy/exit_codes.h"

namespace link_check {
namespace {

const wchar_t kCheckAbove[] = L"See the scheme.* lines above and fix the first problem there.";

std::wstring ExitCodeText(DWORD code) {
  wchar_t text[48] = {};
  // NOLINTNEXTLINE(cert-err33-c): the buffer holds the text of any 32-bit code.
  std::swprintf(text, 48, L"%d (0x%08X)", static_cast<int>(code), static_cast<unsigned>(code));
  return text;
}

Finding Result(Verdict verdict, const std::wstring& text, const std::wstring& action = L"") {
  return {"open.result", verdict, text, action, {}, {}, false};
}

Finding OpeningResult(const LinkOpening& o) {
  if (o.too_long) {
    return Result(Verdict::kProblem,
                  L"The link is " + std::to_wstring(o.link.size()) +
                      L" characters long; Windows' shell takes at most " +
                      std::to_wstring(kMaxLinkLength) +
                      L", so no browser can hand it over. It was not opened.",
                  L"Shorten the link: whatever makes it must keep it within " +
                      std::to_wstring(kMaxLinkLength) + L" characters.");
  }
  if (!o.opened) {
    // Wine's shell, finding no handler, looks the link up as a file name and gives that error:
    // 123 for a link with a '?', else 2 or 3; Windows gives 1155 (docs/link_check.md).
    const bool wine_no_handler =
        o.under_wine && (o.error == ERROR_INVALID_NAME || o.error == ERROR_FILE_NOT_FOUND ||
                         o.error == ERROR_PATH_NOT_FOUND);
    return Result(Verdict::kProblem,
                  L"The shell did not open the link (error " + std::to_wstring(o.error) +
                      (o.error == ERROR_NO_ASSOCIATION ? L": no handler for tarnvale:"
                       : wine_no_handler
                           ? L": under Wine, no handler for tarnvale: (Wine then looks the link "
                             L"up as a file name; Windows gives 1155)"
                           : L"") +
                      L").",
                  kCheckAbove);
  }
  if (!o.has_process) {
    return Result(Verdict::kNote,
                  L"The shell handed the link over but gave no program to wait for, so there "
                  L"is no exit code to report.");
  }
  if (!o.exited) {
    return Result(Verdict::kProblem,
                  L"The shell started " + o.handler + L", which had not exited after " +
                      std::to_wstring(kHandlerWaitMs / 1000) +
                      L" seconds; the proxy exits at once.",
                  kCheckAbove);
  }
  if (!IsProxy(o.handler_identity)) {
    return Result(Verdict::kProblem,
                  L"The shell started " + o.handler + L", which is not the proxy; it exited with " +
                      ExitCodeText(o.exit_code) + L".",
                  kCheckAbove);
  }
  const std::wstring proxy = L"The shell started the proxy, " + o.handler + L", ";
  switch (static_cast<int>(o.exit_code)) {
    case launcher_proxy::kExitLauncherStarted:
      return Result(Verdict::kOk, proxy + L"which started the launcher (exit code 0).");
    case launcher_proxy::kExitLauncherNotFound:
      return Result(Verdict::kProblem, proxy + L"which found no launcher (exit code -1).",
                    L"See the launcher.* lines above and fix the place that should name the "
                    L"installation.");
    case launcher_proxy::kExitLauncherNotStarted:
      return Result(Verdict::kProblem,
                    proxy +
                        L"which found the launcher but could not start it (exit code -2); "
                        L"the log line holds the error code.",
                    L"Reinstall Tarnvale: TarnvaleLauncher.exe is there but does not start.");
    default:
      return Result(Verdict::kProblem,
                    proxy + L"which exited with " + ExitCodeText(o.exit_code) +
                        L", a code the proxy never returns: it was ended or crashed.",
                    L"Open the link again; if it happens again, reinstall the proxy's package.");
  }
}

}  // namespace

Findings OpeningVerdicts(const LinkOpening& opening) { return {OpeningResult(opening)}; }

}  // namespace link_check
