#include "link_check/command_line.h"

#include "base/ascii.h"
#include "scheme_registration/scheme_names.h"

namespace link_check {

const char kUsageText[] =
    "Usage: TarnvaleLinkCheck [--json] [--output FILE] [--open LINK | --repair [--take-over]]\n"
    "\n"
    "Shows what Windows runs for tarnvale: links and where the proxy would find the launcher,\n"
    "one verdict line each (ok, problem, note). It changes nothing and starts nothing, unless\n"
    "--open or --repair is given.\n"
    "\n"
    "  --json          print the findings as one JSON document instead of text\n"
    "  --output FILE   write the report to FILE as UTF-8 (for a ticket), whatever the console\n"
    "  --open LINK     also open LINK (a tarnvale: link) through the shell, as a browser does,\n"
    "                  wait for its handler and report the handler's exit code\n"
    "  --repair        mend, for this user only, what a user may mend (a stale per-user\n"
    "                  registration or choice, a missing registration of an installed proxy),\n"
    "                  saving an undo file first; then check again\n"
    "  --take-over     with --repair: also replace what another program registered per user\n"
    "  --help          print this text\n"
    "\n"
    "Exit code: 0 nothing is a problem (or left to mend), 1 something is, 2 bad command line or\n"
    "an output file that cannot be written.\n";

bool IsTarnvaleLink(const std::wstring& link) {
  const std::wstring scheme = std::wstring(launcher_proxy::kSchemeName) + L":";
  return link.size() >= scheme.size() && base::ToLowerCopy(link.substr(0, scheme.size())) == scheme;
}

bool ParseOptions(const std::vector<std::wstring>& arguments, Options& options,
                  std::wstring& error) {
  Options parsed;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::wstring& argument = arguments[i];
    if (argument == L"--help" || argument == L"-h" || argument == L"/?") {
      parsed.help = true;
    } else if (argument == L"--json") {
      if (parsed.json) {
        error = L"--json is given twice";
        return false;
      }
      parsed.json = true;
    } else if (argument == L"--open") {
      if (parsed.open) {
        error = L"--open is given twice";
        return false;
      }
      if (i + 1 == arguments.size()) {
        error = L"--open needs a link";
        return false;
      }
      parsed.open = true;
      parsed.link = arguments[++i];
      if (!IsTarnvaleLink(parsed.link)) {
        error = L"--open takes only tarnvale: links";
        return false;
      }
    } else if (argument == L"--output") {
      if (!parsed.output.empty()) {
        error = L"--output is given twice";
        return false;
      }
      if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
        error = L"--output needs a file";
        return false;
      }
      parsed.output = arguments[++i];
    } else if (argument == L"--repair" || argument == L"--take-over") {
      bool& flag = argument == L"--repair" ? parsed.repair : parsed.take_over;
      if (flag) {
        error = argument + L" is given twice";
        return false;
      }
      flag = true;
    } else {
      error = L"unknown argument: " + argument;
      return false;
    }
  }
  if (parsed.repair && parsed.open) {
    error = L"--repair and --open do not go together";
    return false;
  }
  if (parsed.take_over && !parsed.repair) {
    error = L"--take-over goes with --repair";
    return false;
  }
  options = parsed;
  return true;
}

}  // namespace link_check
