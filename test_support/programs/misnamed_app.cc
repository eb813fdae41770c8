// Stands in for a process whose id the snapshot listed as Tarnvale.exe but whose image path now
// names another program, as when the id has been reused between the snapshot and the open:
//   misnamed_app.exe CLAIMED_IMAGE_PATH READY_FILE
// It writes CLAIMED_IMAGE_PATH into its own loader entry of the main module, which is where
// GetModuleFileNameExW reads the path under Wine (Windows may take it from the kernel's copy
// instead, and then sees the real path), creates READY_FILE, and then waits like idle_program.
#include <windows.h>
#include <shellapi.h>
#include <winternl.h>

#include <string>

namespace {

void ClaimImagePath(const std::wstring& claimed) {
  static wchar_t buffer[MAX_PATH];
  if (claimed.size() >= MAX_PATH) return;
  claimed.copy(buffer, claimed.size());
  buffer[claimed.size()] = L'\0';
  PROCESS_BASIC_INFORMATION basic = {};
  if (::NtQueryInformationProcess(::GetCurrentProcess(), ProcessBasicInformation, &basic,
                                  sizeof(basic), nullptr) != 0) {
    return;
  }
  PEB* peb = basic.PebBaseAddress;
  LIST_ENTRY* first = peb->Ldr->InMemoryOrderModuleList.Flink;  // The main module comes first.
  LDR_DATA_TABLE_ENTRY* module = CONTAINING_RECORD(first, LDR_DATA_TABLE_ENTRY, InMemoryOrderLinks);
  module->FullDllName.Buffer = buffer;
  module->FullDllName.Length = static_cast<USHORT>(claimed.size() * sizeof(wchar_t));
  module->FullDllName.MaximumLength = static_cast<USHORT>(sizeof(buffer));
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int argc = 0;
  wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  if (!argv || argc != 3) return 2;
  ClaimImagePath(argv[1]);
  HANDLE ready = ::CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (ready == INVALID_HANDLE_VALUE) return 3;
  ::CloseHandle(ready);
  ::Sleep(120000);
  return 0;
}
