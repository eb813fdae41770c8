#include "launcher_proxy/launcher_candidate.h"

#include "base/file_attributes.h"
#include "base/win/full_path.h"

namespace launcher_proxy {

bool IsLauncherCandidate(const std::wstring& candidate) {
  // A relative path would be resolved against the current directory (or the current drive's).
  return base::win::IsFullPath(candidate) && base::FileExists(candidate);
}

bool AcceptLauncherCandidate(const std::wstring& candidate, std::wstring& launcher_path) {
  if (!IsLauncherCandidate(candidate)) return false;
  launcher_path = candidate;
  return true;
}

}  // namespace launcher_proxy
