#include "test_support/installation_record.h"

#include "base/win/scoped_handle.h"

namespace test_support {
namespace {

const wchar_t kRecordWriter[] = L"installation_record_writer.exe";
const DWORD kWriterTimeoutMs = 30000;

}  // namespace

DWORD WriteInstallRecordAs32BitInstaller(const std::wstring& binary_folder, DWORD type,
                                         const std::vector<BYTE>& data) {
  // installation_record_writer.exe TYPE HEX_BYTES, two hex digits a byte.
  static const wchar_t kHex[] = L"0123456789abcdef";
  std::wstring command_line = std::wstring(kRecordWriter) + L" " + std::to_wstring(type) + L" \"";
  for (BYTE b : data) {
    command_line += kHex[b >> 4];
    command_line += kHex[b & 15];
  }
  command_line += L"\"";
  const std::wstring writer = binary_folder + kRecordWriter;
  STARTUPINFOW startup_info = {};
  startup_info.cb = sizeof(startup_info);
  PROCESS_INFORMATION process_info = {};
  if (!::CreateProcessW(writer.c_str(), &command_line[0], nullptr, nullptr, FALSE,
                        CREATE_NO_WINDOW, nullptr, nullptr, &startup_info, &process_info)) {
    return ::GetLastError();
  }
  const base::win::ScopedHandle process(process_info.hProcess);
  const base::win::ScopedHandle thread(process_info.hThread);
  DWORD status = ERROR_TIMEOUT;
  if (::WaitForSingleObject(process.Get(), kWriterTimeoutMs) == WAIT_OBJECT_0) {
    ::GetExitCodeProcess(process.Get(), &status);
  } else {
    ::TerminateProcess(process.Get(), ERROR_TIMEOUT);
  }
  return status;
}

std::vector<BYTE> Utf16Bytes(const std::wstring& text) {
  const BYTE* bytes = reinterpret_cast<const BYTE*>(text.data());
  return std::vector<BYTE>(bytes, bytes + text.size() * sizeof(wchar_t));
}

}  // namespace test_support
