#include "bench/floor_launch.h"

#include <windows.h>

#include "base/win/scoped_handle.h"

bool AppendText(const wchar_t* text, wchar_t* buffer, size_t capacity, size_t& length) {
  size_t text_length = 0;
  while (text[text_length] != L'\0') ++text_length;
  if (length + text_length + 1 > capacity) return false;
  for (size_t i = 0; i <= text_length; ++i) buffer[length + i] = text[i];
  length += text_length;
  return true;
}

bool StartLauncherInItsFolder(const wchar_t* launcher_path, const wchar_t* command_line) {
  wchar_t folder[MAX_PATH];
  size_t folder_length = 0;
  if (!AppendText(launcher_path, folder, MAX_PATH, folder_length)) return false;
  while (folder_length > 0 && folder[folder_length - 1] != L'\\') --folder_length;
  folder[folder_length] = L'\0';  // The trailing backslash stays; "C:\x\" is a valid folder.

  // CreateProcessW may write into the command line, so it gets a copy, on the heap: up to 64 KiB
  // would need the C runtime's stack probe, and a static buffer would be stored in the file.
  size_t command_line_length = 0;
  while (command_line[command_line_length] != L'\0') ++command_line_length;
  const size_t capacity = command_line_length + 1;
  wchar_t* copy =
      static_cast<wchar_t*>(::HeapAlloc(::GetProcessHeap(), 0, capacity * sizeof(wchar_t)));
  if (copy == nullptr) return false;
  command_line_length = 0;
  AppendText(command_line, copy, capacity, command_line_length);

  STARTUPINFOW startup_info = {};
  startup_info.cb = sizeof(startup_info);
  PROCESS_INFORMATION process_info = {};
  const bool started = ::CreateProcessW(launcher_path, copy, nullptr, nullptr, FALSE, 0, nullptr,
                                        folder, &startup_info, &process_info) != FALSE;
  ::HeapFree(::GetProcessHeap(), 0, copy);
  if (!started) return false;
  base::win::ScopedHandle process(process_info.hProcess);
  base::win::ScopedHandle thread(process_info.hThread);
  return true;
}
