#include "test_support/stand_in_processes.h"

#include <psapi.h>

#include <cstdio>
#include <utility>

#include "test_support/program_start.h"

namespace test_support {
namespace {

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

DWORD StandInProcesses::Start(const std::wstring& program) {
  std::wstring command_line = L"\"" + program + L"\" " + std::to_wstring(::GetCurrentProcessId());
  StartedProgram started = StartProgram(program, command_line);
  if (!started.process.IsValid()) {
    std::fprintf(stderr, "cannot start %ls, error %lu\n", program.c_str(), started.error);
    return 0;
  }
  const HANDLE process = started.process.Get();
  processes_.push_back(std::move(started.process));
  for (int attempt = 0; attempt < kReadyAttempts; ++attempt) {
    if (HasReadableImagePath(process)) return started.id;
    ::Sleep(kReadyPollMs);
  }
  std::fprintf(stderr, "%ls did not come up\n", program.c_str());
  return 0;
}

void StandInProcesses::Adopt(base::win::ScopedHandle process) {
  processes_.push_back(std::move(process));
}

void StandInProcesses::StopAll() {
  for (base::win::ScopedHandle& process : processes_) ::TerminateProcess(process.Get(), 0);
  for (base::win::ScopedHandle& process : processes_) {
    ::WaitForSingleObject(process.Get(), kStopTimeoutMs);
  }
  processes_.clear();
}

}  // namespace test_support
