// Appends many log lines to a log file through the proxy's own log writer, so that tests can run
// several writers at once: log_appender.exe PATH WRITER_ID COUNT
#include <windows.h>

#include <cstdlib>
#include <string>

#include "launcher_proxy/deep_link_log.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) return 2;
  const std::wstring path = argv[1];
  const int writer = _wtoi(argv[2]);
  const int count = _wtoi(argv[3]);
  for (int i = 0; i < count; ++i) {
    const std::string message = "writer " + std::to_string(writer) + " line " + std::to_string(i) +
                                " " + std::string(200, 'a' + writer % 26);
    launcher_proxy::AppendToLogFile(path, launcher_proxy::ToLogLine(message));
  }
  return 0;
}
