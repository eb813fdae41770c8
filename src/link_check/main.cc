// TarnvaleLinkCheck: when a tarnvale: link does nothing, shows why. It only reads, and starts
// nothing unless --open asks it to.
#include <windows.h>

#include <string>
#include <vector>

#include "link_check/command_line.h"
#include "link_check/console_output.h"
#include "link_check/exit_codes.h"
#include "link_check/report.h"
#include "link_check/text_escape.h"

// NOLINTNEXTLINE(readability-identifier-naming): the C runtime's entry point.
int wmain(int argc, wchar_t** argv) {
  using namespace link_check;
  const std::vector<std::wstring> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  Options options;
  std::wstring error;
  if (!ParseOptions(arguments, options, error)) {
    WriteOutput(STD_ERROR_HANDLE, L"TarnvaleLinkCheck: " + EscapeForText(error) + L"\n\n");
    WriteOutputUtf8(STD_ERROR_HANDLE, kUsageText);
    return kExitBadCommandLine;
  }
  if (options.help) {
    WriteOutputUtf8(STD_OUTPUT_HANDLE, kUsageText);
    return kExitNothingWrong;
  }
  const Report report = MakeReport(options);
  if (options.json) {
    WriteOutputUtf8(STD_OUTPUT_HANDLE, JsonReport(report));
  } else {
    WriteOutput(STD_OUTPUT_HANDLE, TextReport(report));
  }
  return CountProblems(report.findings) != 0 ? kExitProblemFound : kExitNothingWrong;
}
