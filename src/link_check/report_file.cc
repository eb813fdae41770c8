#include "link_check/report_file.h"

#include <windows.h>
// The known folders' IDs defined here, not taken from a library that holds every GUID Windows has.
#include <initguid.h>
#include <knownfolders.h>
#include <shlobj.h>

#include "base/file_attributes.h"
#include "base/utf.h"
#include "base/win/scoped_handle.h"
#include "launcher_proxy/deep_link_log.h"
#include "launcher_proxy/installation_names.h"
#include "launcher_proxy/shell_folder.h"
#include "link_check/console_output.h"

namespace link_check {
namespace {

struct CoTaskMemTraits {
  using Value = wchar_t*;
  static Value None() { return nullptr; }
  static bool IsValid(Value value) { return value != nullptr; }
  static void Close(Value value) { ::CoTaskMemFree(value); }
};

// The Desktop's folder with a trailing backslash, when it exists on a local disk; else empty.
std::wstring LocalDesktopFolder() {
  base::win::ScopedObject<CoTaskMemTraits> path;
  // No flags: Windows checks that the folder is there, and fails when it is not.
  if (FAILED(::SHGetKnownFolderPath(FOLDERID_Desktop, 0, nullptr, path.Receive()))) {
    return std::wstring();
  }
  std::wstring folder = path.Get();
  if (folder.empty() || !base::FolderExists(folder)) return std::wstring();
  if (folder.back() != L'\\') folder += L'\\';
  // A UNC path, or a drive letter mapped to a share.
  if (folder.compare(0, 2, L"\\\\") == 0) return std::wstring();
  if (::GetDriveTypeW(folder.substr(0, 3).c_str()) == DRIVE_REMOTE) return std::wstring();
  return folder;
}

// %LOCALAPPDATA%\tarnvale\, made when missing; empty when it cannot be had.
std::wstring LocalTarnvaleFolder() {
  wchar_t local_app_data[launcher_proxy::kLogFolderBufferChars] = {};
  if (!launcher_proxy::GetShellFolderPath(CSIDL_LOCAL_APPDATA, local_app_data)) {
    return std::wstring();
  }
  std::wstring folder = std::wstring(local_app_data) + launcher_proxy::kInstallSubfolder;
  if (!::CreateDirectoryW(folder.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS) {
    return std::wstring();
  }
  return folder;
}

}  // namespace

std::string TextReportFileBytes(const std::wstring& text) {
  return "\xEF\xBB\xBF" + base::WideToUtf8(text);
}

SavedReport SaveReportForPlayer(const std::wstring& text) {
  const std::string bytes = TextReportFileBytes(text);
  SavedReport saved;
  const std::wstring desktop = LocalDesktopFolder();
  if (!desktop.empty() && WriteOutputFile(desktop + kPlayerReportFileName, bytes, saved.error)) {
    saved.path = desktop + kPlayerReportFileName;
    saved.on_desktop = true;
    return saved;
  }
  const std::wstring fallback = LocalTarnvaleFolder();
  if (fallback.empty()) {
    saved.error = ::GetLastError();
    return saved;
  }
  if (WriteOutputFile(fallback + kPlayerReportFileName, bytes, saved.error)) {
    saved.path = fallback + kPlayerReportFileName;
  }
  return saved;
}

}  // namespace link_check
