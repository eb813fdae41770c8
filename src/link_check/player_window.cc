#include "link_check/player_window.h"

#include "link_check/program_name.h"

namespace link_check {
namespace {

constexpr int kRepairButton = 1001;
constexpr int kSaveReportButton = 1002;

}  // namespace

PlayerWindow::PlayerWindow()
    : common_controls_(L"comctl32.dll"),
      task_dialog_(
          common_controls_.GetFunction<decltype(::TaskDialogIndirect)>("TaskDialogIndirect")) {}

PlayerChoice PlayerWindow::Show(const PlayerPage& page, const std::wstring& result) const {
  if (!Available()) return PlayerChoice::kUnavailable;
  // The access keys (Alt+R, Alt+S) let a player on the phone be told which keys to press.
  const TASKDIALOG_BUTTON buttons[] = {
      {kRepairButton, L"&Repair"},
      {kSaveReportButton, L"&Save report"},
  };
  TASKDIALOGCONFIG config = {};
  config.cbSize = sizeof(config);
  config.hInstance = ::GetModuleHandleW(nullptr);
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION;
  config.dwCommonButtons = TDCBF_CLOSE_BUTTON;
  config.pszWindowTitle = L"" LINK_CHECK_NAME;
  config.pszMainIcon = page.problems_found ? TD_WARNING_ICON : TD_INFORMATION_ICON;
  config.pszMainInstruction = page.verdict.c_str();
  config.pszContent = page.problems.c_str();
  config.pButtons = buttons;
  config.cButtons = ARRAYSIZE(buttons);
  config.nDefaultButton = IDCLOSE;
  config.cxWidth = 280;  // Dialog units: room for a path on two lines.
  if (!result.empty()) {
    config.pszFooterIcon = TD_INFORMATION_ICON;
    config.pszFooter = result.c_str();
  }
  int pressed = 0;
  if (FAILED(task_dialog_(&config, &pressed, nullptr, nullptr))) return PlayerChoice::kUnavailable;
  switch (pressed) {
    case kRepairButton: return PlayerChoice::kRepair;
    case kSaveReportButton: return PlayerChoice::kSaveReport;
    default: return PlayerChoice::kClose;
  }
}

}  // namespace link_check
