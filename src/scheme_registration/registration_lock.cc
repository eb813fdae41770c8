#include "scheme_registration/registration_lock.h"

#include <windows.h>
#include <sddl.h>

namespace scheme_registration {
namespace {

constexpr wchar_t kMutexName[] = L"Global\\TarnvaleSchemeRegistration";
// Full access for the system and the administrators, nobody else.
constexpr wchar_t kMutexSecurity[] = L"D:(A;;GA;;;SY)(A;;GA;;;BA)";
// Far longer than any run takes; a run stuck past it is not waited for.
constexpr DWORD kWaitMilliseconds = 60 * 1000;

}  // namespace

RegistrationLock::RegistrationLock() {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(kMutexSecurity, SDDL_REVISION_1,
                                                              &descriptor, nullptr)) {
    descriptor = nullptr;
  }
  base::win::ScopedLocalMemory<void> owned_descriptor(descriptor);
  SECURITY_ATTRIBUTES attributes = {sizeof(attributes), descriptor, FALSE};
  mutex_.Reset(::CreateMutexW(descriptor != nullptr ? &attributes : nullptr, FALSE, kMutexName));
  if (!mutex_.IsValid()) return;
  const DWORD waited = ::WaitForSingleObject(mutex_.Get(), kWaitMilliseconds);
  // Abandoned: a run ended without letting go; the lock is this one's now.
  held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

RegistrationLock::~RegistrationLock() {
  if (held_) ::ReleaseMutex(mutex_.Get());
}

}  // namespace scheme_registration
