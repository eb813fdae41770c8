#include "launcher_proxy/process_trust.h"

#include <vector>

#include "base/win/scoped_handle.h"

namespace launcher_proxy {
namespace {

// TOKEN_MANDATORY_LABEL holds a pointer into the same buffer, so the buffer is kept in pointer
// units to be aligned for it.
bool ReadIntegrityLevel(HANDLE token, DWORD& level) {
  DWORD bytes = 0;
  ::GetTokenInformation(token, TokenIntegrityLevel, nullptr, 0, &bytes);
  if (bytes < sizeof(TOKEN_MANDATORY_LABEL)) return false;
  std::vector<void*> buffer((bytes + sizeof(void*) - 1) / sizeof(void*));
  if (!::GetTokenInformation(token, TokenIntegrityLevel, buffer.data(), bytes, &bytes)) {
    return false;
  }
  const PSID sid = reinterpret_cast<TOKEN_MANDATORY_LABEL*>(buffer.data())->Label.Sid;
  if (!sid || !::IsValidSid(sid)) return false;
  const UCHAR count = *::GetSidSubAuthorityCount(sid);
  if (count == 0) return false;
  level = *::GetSidSubAuthority(sid, count - 1u);
  return true;
}

bool ReadIsAppContainer(HANDLE token, bool& app_container) {
  DWORD is_app_container = 0;
  DWORD bytes = 0;
  if (!::GetTokenInformation(token, TokenIsAppContainer, &is_app_container,
                             sizeof(is_app_container), &bytes)) {
    return false;
  }
  app_container = is_app_container != 0;
  return true;
}

}  // namespace

bool ReadProcessTrust(HANDLE process, ProcessTrust& trust) {
  base::win::ScopedHandle token;
  if (!::OpenProcessToken(process, TOKEN_QUERY, token.Receive())) return false;
  ProcessTrust read;
  if (!ReadIntegrityLevel(token.Get(), read.integrity_level) ||
      !ReadIsAppContainer(token.Get(), read.app_container)) {
    return false;
  }
  // Documented as a plain yes or no: nonzero when the token holds restricting SIDs.
  read.restricted = ::IsTokenRestricted(token.Get()) != FALSE;
  trust = read;
  return true;
}

bool MayFollowProcess(const ProcessTrust& other, const ProcessTrust& own) {
  if (other.integrity_level < own.integrity_level) return false;
  if (other.app_container && !own.app_container) return false;
  return !other.restricted || own.restricted;
}

}  // namespace launcher_proxy
