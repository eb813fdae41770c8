#ifndef BENCH_FLOOR_LAUNCH_H_
#define BENCH_FLOOR_LAUNCH_H_

#include <cstddef>

// What the floors share. They have no C runtime, so this is plain loops over fixed buffers.

// Writes |text| at |buffer| + |length|, terminated, and advances |length|; false, with nothing
// written, when it does not fit in |capacity| units.
bool AppendText(const wchar_t* text, wchar_t* buffer, size_t capacity, size_t& length);

// Starts |launcher_path| in its own folder with |command_line|, as every proxy must, and closes
// the handles it gets back.
bool StartLauncherInItsFolder(const wchar_t* launcher_path, const wchar_t* command_line);

#endif  // BENCH_FLOOR_LAUNCH_H_
