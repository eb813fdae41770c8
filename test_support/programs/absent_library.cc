// A DLL that the missing-DLL launcher imports from and that is never installed beside it.
extern "C" __declspec(dllexport) int AbsentLibraryFunction() { return 7; }
