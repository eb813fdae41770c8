#ifndef SCHEME_REGISTRATION_SCHEME_VALUES_H_
#define SCHEME_REGISTRATION_SCHEME_VALUES_H_

#include <string>

#include "scheme_registration/registry_place.h"

// The scheme's own values as another program may have registered them, saved before an install
// takes the scheme over and put back exactly when that install is undone: the class key's
// default value and URL Protocol, and the default values of DefaultIcon and shell\open\command
// (the values ValuesOf(Part::kScheme) names), each with its type and data, or absent.
//
// Saved as text, so that it can travel in a Windows Installer property, CustomActionData and an
// NSIS variable: one field per value, separated by ','; a field is '-' (absent), or the registry
// type in decimal and then ':' and the data as UTF-16 units (a unit outside ' '..'~', and each of
// "~,|[]{}", written '~' and four hex digits), or '#' and the data's bytes in hex (an odd number
// of bytes). The text never holds '|', which separates CustomActionData's fields, nor the
// brackets and braces that Windows Installer formats.
namespace scheme_registration {

// The values saved; empty when one of them cannot be read.
std::wstring SaveSchemeValues(const RegistryPlace& place);

// Whether |saved| is a well-formed save whose command is present: another program's
// registration (or one that was not readable as a command) to put back.
bool SavedSchemeHasCommand(const std::wstring& saved);

// Writes each value as |saved| holds it, removes each one it holds as absent, then the scheme's
// keys that are left empty. |changed| tells whether anything differed. False, with |reason|
// set, when |saved| is malformed (nothing is changed) or a value cannot be written or removed.
bool PutBackSchemeValues(const RegistryPlace& place, const std::wstring& saved, bool& changed,
                         std::wstring& reason);

}  // namespace scheme_registration

#endif  // SCHEME_REGISTRATION_SCHEME_VALUES_H_
