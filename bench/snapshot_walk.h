#ifndef BENCH_SNAPSHOT_WALK_H_
#define BENCH_SNAPSHOT_WALK_H_

// The process snapshot walk the proxy's first lookup makes on every run: whether a process whose
// executable file name is the main application's (Tarnvale.exe, any case of 'A' to 'Z') runs.
// The walk stops at the first match, as the proxy's does.
bool MainApplicationRuns();

#endif  // BENCH_SNAPSHOT_WALK_H_
