#ifndef SCHEME_REGISTRATION_ROLLBACK_H_
#define SCHEME_REGISTRATION_ROLLBACK_H_

#include <string>

#include "scheme_registration/registry_place.h"
#include "scheme_registration/scheme_registration.h"

// What the rollback of an install or of an uninstall puts back: the registration as it was before
// that run. |scheme_before| and |settings_before| are the programs the two parts' commands named
// then (empty: none, or not readable), read once an older product that the run replaces was gone.
namespace scheme_registration {

// Undoes Register(|proxy|): the registration this install wrote goes, and one that named another
// installation's proxy before is written again for that proxy. One that named this proxy already
// stays. One taken over from another program gets that program's values back exactly as
// |scheme_values_before| saved them (scheme_values.h); without a save (empty), it cannot be put
// back, and that program's installer has to repair it.
Outcome UndoRegister(const RegistryPlace& place, const std::wstring& proxy,
                     const std::wstring& scheme_before,
                     const std::wstring& scheme_values_before = std::wstring());

// Undoes Unregister(|proxy|): each part whose command named |proxy| before is written again for
// it, and nothing else. A part that named another installation, another program or nothing was
// not this uninstall's to remove, and stays as the rollback finds it: the install rule, which
// takes any proxy's registration, is not run.
Outcome UndoUnregister(const RegistryPlace& place, const std::wstring& proxy,
                       const std::wstring& scheme_before, const std::wstring& settings_before);

}  // namespace scheme_registration

#endif  // SCHEME_REGISTRATION_ROLLBACK_H_
