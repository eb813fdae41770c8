#ifndef TEST_SUPPORT_STAND_IN_PROCESSES_H_
#define TEST_SUPPORT_STAND_IN_PROCESSES_H_

#include <windows.h>

#include <string>
#include <vector>

#include "base/win/scoped_handle.h"

namespace test_support {

// Programs kept running while a test or the benchmark runs the proxy: copies of idle_program.exe
// under other names, such as the main application's. All of them are ended when the object goes.
class StandInProcesses {
 public:
  StandInProcesses() = default;
  StandInProcesses(const StandInProcesses&) = delete;
  StandInProcesses& operator=(const StandInProcesses&) = delete;
  ~StandInProcesses() { StopAll(); }

  // Starts |program| (an idle_program copy, told to wait for this process to end) and returns its
  // process id once its image path can be read, as the proxy reads it; 0, with a message on
  // stderr, when it cannot.
  DWORD Start(const std::wstring& program);
  // Takes over |process|, started otherwise, to be ended with the others.
  void Adopt(base::win::ScopedHandle process);
  void StopAll();
  size_t count() const { return processes_.size(); }

 private:
  std::vector<base::win::ScopedHandle> processes_;
};

}  // namespace test_support

#endif  // TEST_SUPPORT_STAND_IN_PROCESSES_H_
