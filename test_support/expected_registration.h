#ifndef TEST_SUPPORT_EXPECTED_REGISTRATION_H_
#define TEST_SUPPORT_EXPECTED_REGISTRATION_H_

#include <string>

// What every way registers, stated for the tests once, in literal text of their own: nothing
// here is built from the product's names (scheme_registration/scheme_names.h) or its list
// (scheme_registration/registry_entries.h), so that a wrong name there fails a test instead of
// passing through both. scheme_registration_test holds the product's list against these rows;
// the other tests check and plant registrations through them (test_support/test_scheme.h).
namespace test_support {

// One REG_SZ value, below HKLM\SOFTWARE (64-bit view) or HKCU\Software.
struct ExpectedValue {
  const wchar_t* key;
  const wchar_t* name;  // Null: the key's default value.
  const wchar_t* data;  // <proxy> stands for the proxy's full path.
};

// The scheme's values, in the order they are written.
inline constexpr ExpectedValue kExpectedSchemeValues[] = {
    {L"Software\\Classes\\tarnvale", nullptr, L"URL:Tarnvale Protocol"},
    {L"Software\\Classes\\tarnvale", L"URL Protocol", L""},
    {L"Software\\Classes\\tarnvale\\DefaultIcon", nullptr, L"\"<proxy>\",0"},
    {L"Software\\Classes\\tarnvale\\shell\\open\\command", nullptr, L"\"<proxy>\" \"%1\""},
};

// The entry for Windows' Settings, in the order it is written: the ProgId, the Capabilities
// with their URLAssociations value, the RegisteredApplications value that names them, then the
// ProgId's icon and command.
inline constexpr ExpectedValue kExpectedSettingsValues[] = {
    {L"Software\\Classes\\TarnvaleLauncherProxy.tarnvale", nullptr, L"Tarnvale link"},
    {L"Software\\Tarnvale Launcher Proxy\\Capabilities", L"ApplicationName",
     L"Tarnvale Launcher Proxy"},
    {L"Software\\Tarnvale Launcher Proxy\\Capabilities", L"ApplicationDescription",
     L"Opens tarnvale: links in the Tarnvale launcher."},
    {L"Software\\Tarnvale Launcher Proxy\\Capabilities\\URLAssociations", L"tarnvale",
     L"TarnvaleLauncherProxy.tarnvale"},
    {L"Software\\RegisteredApplications", L"Tarnvale Launcher Proxy",
     L"Software\\Tarnvale Launcher Proxy\\Capabilities"},
    {L"Software\\Classes\\TarnvaleLauncherProxy.tarnvale\\DefaultIcon", nullptr, L"\"<proxy>\",0"},
    {L"Software\\Classes\\TarnvaleLauncherProxy.tarnvale\\shell\\open\\command", nullptr,
     L"\"<proxy>\" \"%1\""},
};

// The keys the registration owns, each removed whole with it; the RegisteredApplications key is
// shared, and only its one value is the registration's.
inline constexpr const wchar_t* kExpectedOwnedKeys[] = {
    L"Software\\Classes\\tarnvale",
    L"Software\\Classes\\TarnvaleLauncherProxy.tarnvale",
    L"Software\\Tarnvale Launcher Proxy",
};

// |value|'s data for |proxy|.
inline std::wstring ExpectedData(const ExpectedValue& value, const std::wstring& proxy) {
  std::wstring data = value.data;
  const std::wstring placeholder = L"<proxy>";
  const size_t at = data.find(placeholder);
  if (at != std::wstring::npos) data.replace(at, placeholder.size(), proxy);
  return data;
}

}  // namespace test_support

#endif  // TEST_SUPPORT_EXPECTED_REGISTRATION_H_
