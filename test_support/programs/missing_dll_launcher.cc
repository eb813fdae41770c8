// A launcher that cannot run: it imports from absent_library.dll, which is not installed, so the
// loader ends it in the new process, after CreateProcessW has already succeeded.
#include <windows.h>

extern "C" __declspec(dllimport) int AbsentLibraryFunction();

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return AbsentLibraryFunction(); }
