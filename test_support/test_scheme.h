#ifndef TEST_SUPPORT_TEST_SCHEME_H_
#define TEST_SUPPORT_TEST_SCHEME_H_

#include <windows.h>

#include <string>
#include <vector>

// The tarnvale: scheme as the tests register it (scheme_registration/scheme_names.h), written only
// where test_support/machine_state.h allows it, in the 64-bit registry view. What they expect of a
// registration is the literal rows of test_support/expected_registration.h.
namespace test_support {

// |subkey| of the scheme's key (launcher_proxy::kSchemeKey), such as kCommandSubkey.
std::wstring SchemeSubkey(const wchar_t* subkey);

// The command an installer writes: "<program>" "%1".
std::wstring SchemeCommandFor(const std::wstring& program);

// Under HKLM\SOFTWARE\Classes\tarnvale (|root| HKEY_LOCAL_MACHINE) or
// HKCU\Software\Classes\tarnvale: the description, "URL Protocol" when |url_protocol|, and
// shell\open\command's default value stored with exactly |command_type| and |command_bytes|.
void RegisterScheme(HKEY root, DWORD command_type, const std::vector<BYTE>& command_bytes,
                    bool url_protocol = true);
// The same with the installer's command for |program|, as REG_SZ.
void RegisterSchemeFor(HKEY root, const std::wstring& program);

// The user's choice of handler for tarnvale: links: UserChoice, value ProgId; and
// UserChoiceLatest, whose ProgId sits in its ProgId subkey.
void SetUserChoice(const std::wstring& prog_id);
void SetUserChoiceLatest(const std::wstring& prog_id);

// One REG_SZ value under |root|\|path| (64-bit view), the key created as needed; |name| null:
// the default value. For the partial registrations of the tests' tables.
void WriteStringValue(HKEY root, const std::wstring& path, const wchar_t* name,
                      const std::wstring& text);

// The Settings registration for |program| under |root|, as the installers write it: the ProgId
// (description, DefaultIcon, shell\open\command), the Capabilities with their URLAssociations,
// and the RegisteredApplications value (scheme_registration/scheme_names.h).
void RegisterSettingsFor(HKEY root, const std::wstring& program);

// The four values every installer of packaging/ writes in |view|, REG_SZ, naming |program|:
// the description, "URL Protocol", `"<program>",0` and `"<program>" "%1"`.
void ExpectSchemeRegisteredFor(const std::wstring& program, REGSAM view = KEY_WOW64_64KEY);
bool SchemeRegistered(REGSAM view = KEY_WOW64_64KEY);

// The proxy's entry for Windows' Settings, per machine (64-bit view), REG_SZ, naming |program|:
// the ProgId (description, icon, the scheme's command), the Capabilities with their
// URLAssociations, and the RegisteredApplications value that points at them.
void ExpectSettingsEntryFor(const std::wstring& program);
// Whether any of it is there: the ProgId's key, the Capabilities' key, the RegisteredApplications
// value.
bool SettingsEntryRegistered();

// The whole registration every way writes for |program| under |root| (HKEY_LOCAL_MACHINE, 64-bit
// view, or HKEY_CURRENT_USER), value for value, each REG_SZ: the scheme's four values, the
// ProgId's three, the Capabilities with its URLAssociations value, and the RegisteredApplications
// value that names them.
void ExpectRegistrationFor(const std::wstring& program, HKEY root = HKEY_LOCAL_MACHINE);
// Expects none of it under |root|: no scheme key, no ProgId key, no Capabilities key and no
// RegisteredApplications value.
void ExpectNoRegistration(HKEY root = HKEY_LOCAL_MACHINE);

}  // namespace test_support

#endif  // TEST_SUPPORT_TEST_SCHEME_H_
