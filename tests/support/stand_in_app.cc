// Stands in for a running main application: it only waits, until the test ends it (or for two
// minutes, so that a crashed test leaves nothing behind for long).
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  ::Sleep(120000);
  return 0;
}
