#include "launcher_proxy/running_process_lookup.h"

#include <tlhelp32.h>

#include <memory>

#include "base/file.h"
#include "base/win/scoped_handle.h"
#include "launcher_proxy/installation_names.h"
#include "launcher_proxy/launcher_candidate.h"
#include "launcher_proxy/process_image.h"
#include "launcher_proxy/process_trust.h"

namespace launcher_proxy {

bool NamesMainApplication(const base::File& image) {
  return ToLowerCopy(image.name() + image.extension()) == ToLowerCopy(kMainProcessName);
}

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
  base::win::ScopedHandle process = OpenForPathRead(process_id);
  if (!process.IsValid()) return false;
  const std::wstring image_path = ReadImagePath(process.Get());
  if (image_path.empty()) return false;
  const std::shared_ptr<base::File> image = std::make_shared<base::File>(image_path.c_str());
  // The snapshot is a moment's picture: the id may since have gone to another program. The open
  // handle keeps the process it names, so the name, token and path below all belong to it.
  if (!NamesMainApplication(*image) || !IsTrustedProcess(process.Get())) return false;
  return AcceptLauncherCandidate(image->folder() + kLauncherFileName, launcher_path);
}

}  // namespace launcher_proxy
