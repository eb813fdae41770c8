#ifndef SCHEME_REGISTRATION_REGISTRATION_LOCK_H_
#define SCHEME_REGISTRATION_REGISTRATION_LOCK_H_

#include "base/win/scoped_handle.h"

namespace scheme_registration {

// Held while one run reads, decides and writes the registration and the list of installations,
// so that two installers running at once (a package's custom action as the system, a kit as the
// administrator) change them one after the other: the last to finish decides, and the list and
// the registration agree. A machine-wide mutex that the system and the administrators may take;
// the same thread may take it again. When it cannot be had (not created, not granted, or held
// past the wait) the run goes on without it: a registration never fails for the lock.
class RegistrationLock {
 public:
  RegistrationLock();
  ~RegistrationLock();
  RegistrationLock(const RegistrationLock&) = delete;
  RegistrationLock& operator=(const RegistrationLock&) = delete;

 private:
  base::win::ScopedHandle mutex_;
  bool held_ = false;
};

}  // namespace scheme_registration

#endif  // SCHEME_REGISTRATION_REGISTRATION_LOCK_H_
