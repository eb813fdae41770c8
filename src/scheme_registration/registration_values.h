#ifndef SCHEME_REGISTRATION_REGISTRATION_VALUES_H_
#define SCHEME_REGISTRATION_REGISTRATION_VALUES_H_

#include <string>
#include <vector>

namespace scheme_registration {

// One REG_SZ value of the registration: |name| empty is the key's default value.
struct RegistrationValue {
  std::wstring key;  // Relative to the place's root (scheme_registration/scheme_names.h).
  std::wstring name;
  std::wstring data;
};

// The two parts of the registration, each with its own command, each owned on its own: the
// scheme's class key, and the application Windows' Settings can offer for the scheme (the ProgId,
// the capabilities and the RegisteredApplications value that points at them).
enum class Part { kScheme, kSettings };

// The command every way registers: "<proxy>" "%1".
std::wstring CommandFor(const std::wstring& proxy);

// The key whose default value is |part|'s command.
std::wstring CommandKeyOf(Part part);

// The rows of registry_entries.h, the registration's one list, in the shapes its callers use.

// The values of |part| for |proxy|, parents before their subkeys; the command is the last, so
// that it is written once all else is in place and (going through them backwards) removed first.
std::vector<RegistrationValue> ValuesOf(Part part, const std::wstring& proxy);

// The program key all the proxy's own keys are below: "Software\<the product's name>".
std::wstring ApplicationKey();

// The keys |part| creates, deepest first: the order in which the empty ones are removed. Keys
// that others share (Software\Classes, Software\RegisteredApplications) are not among them.
std::vector<std::wstring> KeysOf(Part part);

}  // namespace scheme_registration

#endif  // SCHEME_REGISTRATION_REGISTRATION_VALUES_H_
