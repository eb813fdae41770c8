// TarnvaleLinkCheck: when a tarnvale: link does nothing, shows why. It only reads, and starts
// nothing unless --open asks it to.
#include <windows.h>

#include <string>
#include <vector>

#include "link_check/command_line.h"
#include "link_check/console_output.h"
#include "link_check/exit_codes.h"
#include "link_check/json_report.h"
#include "link_check/player_mode.h"
#include "link_check/report.h"
#include "link_check/start_context.h"
#include "link_check/text_escape.h"

// NOLINTNEXTLINE(readability-identifier-naming): the C runtime's entry point.
int wmain(int argc, wchar_t** argv) {
  using namespace link_check;
  const std::vector<std::wstring> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  // Double-clicked: a window for the player. From a console or a script, the console report.
  if (arguments.empty() && StartedOutsideAConsole()) return RunForPlayer();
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
  const Report report = options.repair ? MakeRepairReport(options) : MakeReport(options);
  const size_t problems = CountProblems(report.diagnosis.findings);
  const int exit_code = problems != 0 ? kExitProblemFound : kExitNothingWrong;
  if (options.output.empty()) {
    if (options.json) {
      WriteOutputUtf8(STD_OUTPUT_HANDLE, JsonReport(report));
    } else {
      WriteOutput(STD_OUTPUT_HANDLE, TextReport(report));
    }
    return exit_code;
  }
  // A file for a ticket (report_file.h); JSON takes no byte-order mark.
  DWORD write_error = 0;
  if (!(options.json ? WriteOutputFile(options.output, JsonReport(report), write_error)
                     : SaveTextReport(report, options.output, write_error))) {
    WriteOutput(STD_ERROR_HANDLE, L"TarnvaleLinkCheck: cannot write " +
                                      EscapeForText(options.output) + L" (error " +
                                      std::to_wstring(write_error) + L")\n");
    return kExitBadCommandLine;
  }
  WriteOutput(STD_OUTPUT_HANDLE, L"The report is in " + EscapeForText(options.output) + L": " +
                                     std::to_wstring(problems) +
                                     (problems == 1 ? L" problem.\n" : L" problems.\n"));
  return exit_code;
}
