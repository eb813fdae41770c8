#ifndef BENCH_STAND_IN_PROCESSES_H_
#define BENCH_STAND_IN_PROCESSES_H_

#include <string>
#include <vector>

#include "base/win/scoped_handle.h"

// Programs kept running while the benchmark measures. All of them are ended when the object goes.
class StandInProcesses {
 public:
  StandInProcesses() = default;
  StandInProcesses(const StandInProcesses&) = delete;
  StandInProcesses& operator=(const StandInProcesses&) = delete;
  ~StandInProcesses() { StopAll(); }

  // Starts |program| (an idle_process copy, which waits for this process to end) and returns once
  // its image path can be read, as the proxy reads it. False, with a message, when it cannot.
  bool Start(const std::wstring& program);
  void StopAll();
  size_t count() const { return processes_.size(); }

 private:
  std::vector<base::win::ScopedHandle> processes_;
};

// Whether a process whose executable is named |name| (any letter case) is running.
bool IsProcessRunning(const std::wstring& name);

#endif  // BENCH_STAND_IN_PROCESSES_H_
