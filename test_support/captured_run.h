#ifndef TEST_SUPPORT_CAPTURED_RUN_H_
#define TEST_SUPPORT_CAPTURED_RUN_H_

#include <windows.h>

#include <string>

namespace test_support {

struct CapturedRun {
  DWORD exit_code = 0xDEADBEEF;  // All 32 bits.
  std::string out;               // Its standard output, byte for byte.
  std::string err;               // Its standard error.
};

// Runs |exe| with |command_line| (program name included), its standard output and error going
// to files of their own in %TEMP% that are read and deleted once it has exited.
CapturedRun RunCapturingOutput(const std::wstring& exe, const std::wstring& command_line);

}  // namespace test_support

#endif  // TEST_SUPPORT_CAPTURED_RUN_H_
