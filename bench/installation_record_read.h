#ifndef BENCH_INSTALLATION_RECORD_READ_H_
#define BENCH_INSTALLATION_RECORD_READ_H_

#include <cstddef>

// The installation record read that every run of the proxy makes, for the floors that make it:
// HKLM\SOFTWARE\Tarnvale InstallFolder in the 32-bit view, as a string, followed by
// TarnvaleLauncher.exe. Writes that path into |path| (|capacity| units, terminated) and returns
// its length; 0 when there is no usable record or the path does not fit.
size_t ReadLauncherPathFromInstallationRecord(wchar_t* path, size_t capacity);

#endif  // BENCH_INSTALLATION_RECORD_READ_H_
