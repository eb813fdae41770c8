#ifndef LINK_CHECK_PLAYER_WINDOW_H_
#define LINK_CHECK_PLAYER_WINDOW_H_

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "base/win/system_library.h"
#include "link_check/player_page.h"

namespace link_check {

// What the player pressed; kUnavailable when no window could be shown at all.
enum class PlayerChoice { kRepair, kSaveReport, kClose, kUnavailable };

// The players' window: Windows' own task dialog, from version 6 of the common controls (the
// program's manifest asks for it). Taken from comctl32.dll at run time, so that the program still
// starts, and reports on the console, where that version is missing. The manifest's redirection
// to version 6 comes before any folder the loader searches, the system folder included, so the
// system-folder-only load gets that version, not the system folder's older one.
class PlayerWindow {
 public:
  PlayerWindow();

  // Whether the task dialog is there to be shown.
  bool Available() const { return task_dialog_ != nullptr; }

  // Shows |page|, with |result| (what the last button did) below it, and waits for a button.
  // Closing the window, or Escape, is kClose.
  PlayerChoice Show(const PlayerPage& page, const std::wstring& result) const;

 private:
  base::win::SystemLibrary common_controls_;
  decltype(::TaskDialogIndirect)* task_dialog_ = nullptr;
};

}  // namespace link_check

#endif  // LINK_CHECK_PLAYER_WINDOW_H_
