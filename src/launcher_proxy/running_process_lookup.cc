#include "launcher_proxy/running_process_lookup.h"

#include <psapi.h>
#include <tlhelp32.h>

#include <memory>

#include "base/file.h"
#include "base/win/scoped_handle.h"
#include "launcher_proxy/launcher_location.h"

const wchar_t kMainProcessName[] = L"Tarnvale.exe";

namespace {

const DWORD kImagePathChars = 260;

// The full path of |process_id|'s executable, or the empty text when it cannot be read. A path
// that does not fit kImagePathChars would come back cut short, naming some ancestor folder, so
// it counts as unreadable; one spare unit in the buffer tells the two apart.
std::wstring ReadImagePath(DWORD process_id) {
  base::win::ScopedHandle process(
      ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, process_id));
  if (!process.IsValid()) return std::wstring();
  wchar_t image[kImagePathChars + 1] = {};
  const DWORD length = ::GetModuleFileNameExW(process.Get(), nullptr, image, kImagePathChars + 1);
  if (length == 0 || length >= kImagePathChars) return std::wstring();
  return std::wstring(image, length);
}

}  // namespace

std::wstring ToLowerCopy(const std::wstring& text) {
  std::wstring lowered(text);
  for (wchar_t& c : lowered) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return lowered;
}

DWORD FindProcessIdByName(const std::wstring& name) {
  base::win::ScopedHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot.IsValid()) return 0;
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  if (!::Process32FirstW(snapshot.Get(), &entry)) return 0;
  const std::wstring wanted = ToLowerCopy(name);
  do {
    if (ToLowerCopy(entry.szExeFile) == wanted) return entry.th32ProcessID;
  } while (::Process32NextW(snapshot.Get(), &entry));
  return 0;
}

bool FindLauncherFromRunningProcess(std::wstring& launcher_path) {
  const DWORD process_id = FindProcessIdByName(kMainProcessName);
  if (process_id == 0) return false;
  const std::wstring image_path = ReadImagePath(process_id);
  if (image_path.empty()) return false;
  const std::shared_ptr<base::File> image = std::make_shared<base::File>(image_path.c_str());
  return AcceptLauncherCandidate(image->folder() + kLauncherFileName, launcher_path);
}
