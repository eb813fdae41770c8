#include "link_check/player_mode.h"

#include <windows.h>

#include <memory>

#include "link_check/console_output.h"
#include "link_check/exit_codes.h"
#include "link_check/player_page.h"
#include "link_check/player_window.h"
#include "link_check/report.h"
#include "link_check/report_file.h"
#include "link_check/start_context.h"
#include "link_check/text_escape.h"

namespace link_check {
namespace {

// The players' mode reaches the check only through these three, as the command line does. Each
// report is made in place and handed on by pointer: a report is large, and its copy and move code
// would weigh on the program as much as the window does.
std::unique_ptr<Report> Check() {
  return std::unique_ptr<Report>(new Report(MakeReport(Options())));
}
std::unique_ptr<Report> Repair() {
  Options options;
  options.repair = true;
  return std::unique_ptr<Report>(new Report(MakeRepairReport(options)));
}
std::wstring ReportText(const Report& report) { return TextReport(report); }

int ExitCodeOf(const Report& report) {
  return CountProblems(report.diagnosis.findings) != 0 ? kExitProblemFound : kExitNothingWrong;
}

std::wstring SavedReportLine(const SavedReport& saved) {
  if (saved.path.empty()) {
    return L"The report could not be saved on the Desktop or in %LOCALAPPDATA%\\tarnvale\\ "
           L"(error " +
           std::to_wstring(saved.error) + L").";
  }
  const std::wstring path = EscapeForText(saved.path);
  if (saved.on_desktop) return L"The report is saved on your Desktop: " + path;
  return L"Your Desktop cannot be written to, so the report is saved here instead: " + path;
}

// No window: the text report on the console it was given (which closes when the program ends, so
// the file as well), or only in the file when there is no console.
int ReportWithoutWindow(const Report& report) {
  const std::wstring text = ReportText(report);
  WriteOutput(STD_OUTPUT_HANDLE, text + L"\n" + SavedReportLine(SaveReportForPlayer(text)) + L"\n");
  return ExitCodeOf(report);
}

}  // namespace

int RunForPlayer() {
  const PlayerWindow window;
  if (!HasInteractiveDesktop() || !window.Available()) return ReportWithoutWindow(*Check());
  // The console Windows made for the double-click would only stand empty behind the window; gone
  // before the check, it does not stand there while the check runs either.
  ::FreeConsole();
  std::unique_ptr<Report> report = Check();
  std::wstring result;
  for (;;) {
    switch (window.Show(MakePlayerPage(report->diagnosis.findings), result)) {
      case PlayerChoice::kRepair:
        report = Repair();
        result = PlayerRepairResult(report->diagnosis.findings, report->repair.undo_file);
        break;
      case PlayerChoice::kSaveReport:
        result = SavedReportLine(SaveReportForPlayer(ReportText(*report)));
        break;
      case PlayerChoice::kClose: return ExitCodeOf(*report);
      case PlayerChoice::kUnavailable: return ReportWithoutWindow(*report);
    }
  }
}

}  // namespace link_check
