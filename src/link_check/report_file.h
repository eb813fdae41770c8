#ifndef LINK_CHECK_REPORT_FILE_H_
#define LINK_CHECK_REPORT_FILE_H_

#include <windows.h>

#include <string>

namespace link_check {

// The text report as a file for a ticket: UTF-8 whatever the console's code page, so that no
// shell's redirection decodes it, after a byte-order mark, which Windows PowerShell 5.1 and
// Notepad need to read it as UTF-8.
std::string TextReportFileBytes(const std::wstring& text);

// The file name of the report the players' window saves; the same each time, so that a player
// finds the latest under the name support asked for.
inline constexpr wchar_t kPlayerReportFileName[] = L"TarnvaleLinkCheck-report.txt";

struct SavedReport {
  std::wstring path;        // Where it was written; empty when nowhere could be.
  bool on_desktop = false;  // Else it is in %LOCALAPPDATA%\tarnvale\.
  DWORD error = 0;          // When |path| is empty: the last write's Windows error.
};

// Writes |text| (TextReportFileBytes) to the user's Desktop, as Windows names it
// (FOLDERID_Desktop). When the Desktop is missing, cannot be written, or is redirected to a
// network share (where a player offline cannot reach it), to %LOCALAPPDATA%\tarnvale\ instead,
// that folder made when missing.
SavedReport SaveReportForPlayer(const std::wstring& text);

}  // namespace link_check

#endif  // LINK_CHECK_REPORT_FILE_H_
