#include "bench/stand_in_processes.h"

#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <cstdio>

namespace {

// Wine without its preloader now and then fails to set up a new process; see launch_benchmark.cc.
const int kStartAttempts = 3;
const int kReadyAttempts = 500;
const DWORD kReadyPollMs = 10;
const DWORD kStopTimeoutMs = 5000;

// A process's image path is readable once its loader has set it up; before that the proxy's
// running-process lookup would not find it.
bool HasReadableImagePath(HANDLE process) {
  wchar_t image[MAX_PATH];
  return ::GetModuleFileNameExW(process, nullptr, image, MAX_PATH) != 0;
}

}  // namespace

bool StandInProcesses::Start(const std::wstring& program) {
  std::wstring command_line =
      L"\"" + program + L"\" " + std::to_wstring(::GetCurrentProcessId());
  STARTUPINFOW startup_info = {};
  startup_info.cb = sizeof(startup_info);
  PROCESS_INFORMATION process_info = {};
  bool started = false;
  for (int attempt = 0; attempt < kStartAttempts && !started; ++attempt) {
    started = ::CreateProcessW(program.c_str(), &command_line[0], nullptr, nullptr, FALSE, 0,
                               nullptr, nullptr, &startup_info, &process_info) != FALSE;
  }
  if (!started) {
    std::fprintf(stderr, "cannot start %ls, error %lu\n", program.c_str(), ::GetLastError());
    return false;
  }
  base::win::ScopedHandle thread(process_info.hThread);
  processes_.emplace_back(process_info.hProcess);
  for (int attempt = 0; attempt < kReadyAttempts; ++attempt) {
    if (HasReadableImagePath(process_info.hProcess)) return true;
    ::Sleep(kReadyPollMs);
  }
  std::fprintf(stderr, "%ls did not come up\n", program.c_str());
  return false;
}

void StandInProcesses::StopAll() {
  for (base::win::ScopedHandle& process : processes_) ::TerminateProcess(process.Get(), 0);
  for (base::win::ScopedHandle& process : processes_) {
    ::WaitForSingleObject(process.Get(), kStopTimeoutMs);
  }
  processes_.clear();
}

bool IsProcessRunning(const std::wstring& name) {
  base::win::ScopedHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot.IsValid()) return false;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = ::Process32FirstW(snapshot.Get(), &entry); more;
       more = ::Process32NextW(snapshot.Get(), &entry)) {
    if (::CompareStringOrdinal(entry.szExeFile, -1, name.c_str(), -1, TRUE) == CSTR_EQUAL) {
      return true;
    }
  }
  return false;
}
