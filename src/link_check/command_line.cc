#include "link_check/command_line.h"

#include "launcher_proxy/running_process_lookup.h"

namespace link_check {
namespace {

const wchar_t kScheme[] = L"tarnvale:";

}  // namespace

const char kUsageText[] =
    "Usage: TarnvaleLinkCheck [--json] [--open LINK]\n"
    "\n"
    "Shows what Windows runs for tarnvale: links and where the proxy would find the launcher,\n"
    "one verdict line each (ok, problem, note). It changes nothing and starts nothing, unless\n"
    "--open is given.\n"
    "\n"
    "  --json        print the findings as one JSON document instead of text\n"
    "  --open LINK   also open LINK (a tarnvale: link) through the shell, as a browser does,\n"
    "                wait for its handler and report the handler's exit code\n"
    "  --help        print this text\n"
    "\n"
    "Exit code: 0 nothing is a problem, 1 something is, 2 bad command line.\n";

bool IsTarnvaleLink(const std::wstring& link) {
  const std::wstring scheme = kScheme;
  return link.size() >= scheme.size() &&
         launcher_proxy::ToLowerCopy(link.substr(0, scheme.size())) == scheme;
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
    } else {
      error = L"unknown argument: " + argument;
      return false;
    }
  }
  options = parsed;
  return true;
}

}  // namespace link_check
