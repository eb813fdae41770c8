#ifndef SCHEME_REGISTRATION_REGISTRY_PLACE_H_
#define SCHEME_REGISTRATION_REGISTRY_PLACE_H_

#include <windows.h>

namespace scheme_registration {

// Where the registration's keys (scheme_registration/scheme_names.h) are opened: below |root| in
// |view|. Installers use MachinePlace(); the in-process tests a scratch key of their own.
struct RegistryPlace {
  HKEY root = HKEY_LOCAL_MACHINE;
  // The 64-bit view: on Windows HKLM\SOFTWARE\Classes is one key for both views, and under Wine
  // it is the one the 64-bit shell reads. The flag is ignored below keys that are not redirected.
  REGSAM view = KEY_WOW64_64KEY;
};

inline RegistryPlace MachinePlace() { return RegistryPlace{HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY}; }

}  // namespace scheme_registration

#endif  // SCHEME_REGISTRATION_REGISTRY_PLACE_H_
