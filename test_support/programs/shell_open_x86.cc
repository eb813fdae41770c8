// Opens a link through the shell as a 32-bit program (a 32-bit browser) does, and exits with the
// exit code of the program the shell started (the scheme's handler):
//
//   shell_open_x86.exe <link>
//
// Exits with 1000 + the error when the shell could not open the link, 3 when no started program
// ended within a minute. Under Wine its shell reads the 32-bit registry view only.
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof(info);
  // As the link check's OpenLink asks the shell (link_check/link_opening.cc): no message loop
  // runs here, so NOASYNC, as Microsoft's documentation of SHELLEXECUTEINFO requires.
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = L"open";
  info.lpFile = argv[1];
  info.nShow = SW_SHOWNORMAL;
  int result = 3;
  if (!::ShellExecuteExW(&info)) {
    result = 1000 + static_cast<int>(::GetLastError());
  } else if (info.hProcess) {
    DWORD code = 0;
    if (::WaitForSingleObject(info.hProcess, 60000) == WAIT_OBJECT_0 &&
        ::GetExitCodeProcess(info.hProcess, &code)) {
      result = static_cast<int>(code);
    }
    ::CloseHandle(info.hProcess);
  }
  ::CoUninitialize();
  return result;
}
