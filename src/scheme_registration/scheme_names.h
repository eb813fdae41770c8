#ifndef SCHEME_REGISTRATION_SCHEME_NAMES_H_
#define SCHEME_REGISTRATION_SCHEME_NAMES_H_

// The names under which the ways to ship register the tarnvale: scheme and offer the proxy to
// Windows' Settings, and under which the link check and the tests read them. Every key below is
// relative to HKEY_LOCAL_MACHINE (per machine, 64-bit view) or HKEY_CURRENT_USER (per user).
// The product's name comes from cmake/product_names.cmake (tarnvale_product.h).
#include "tarnvale_product.h"

namespace launcher_proxy {

inline constexpr wchar_t kSchemeName[] = L"tarnvale";

// The program every way registers, by its file name in the installation's folder.
inline constexpr wchar_t kProxyFileName[] = L"TarnvaleLauncherProxy.exe";

// The scheme's class key, its default value, and what it holds.
inline constexpr wchar_t kSchemeKey[] = L"Software\\Classes\\tarnvale";
inline constexpr wchar_t kSchemeDescription[] = L"URL:Tarnvale Protocol";
inline constexpr wchar_t kUrlProtocolValue[] = L"URL Protocol";
inline constexpr wchar_t kIconSubkey[] = L"DefaultIcon";
// On a per-user scheme key that TarnvaleLinkCheck --repair wrote: the full path of the proxy it
// registered (REG_SZ), so that its next run, and an uninstall of that proxy, know it as theirs.
inline constexpr wchar_t kLinkCheckRepairValue[] = L"TarnvaleLinkCheckRepair";
inline constexpr wchar_t kCommandSubkey[] = L"shell\\open\\command";

// The proxy as an application that handles the tarnvale URL association ("Default apps" in
// Settings): a ProgId with the same command and icon as the scheme, the application's
// capabilities, and the RegisteredApplications value that points at them.
inline constexpr wchar_t kProgId[] = L"TarnvaleLauncherProxy.tarnvale";
inline constexpr wchar_t kProgIdKey[] = L"Software\\Classes\\TarnvaleLauncherProxy.tarnvale";
inline constexpr wchar_t kProgIdDescription[] = L"Tarnvale link";
inline constexpr wchar_t kCapabilitiesKey[] =
    L"Software\\" TARNVALE_PRODUCT_NAME_W L"\\Capabilities";
inline constexpr wchar_t kUrlAssociationsSubkey[] = L"URLAssociations";
inline constexpr wchar_t kApplicationName[] = TARNVALE_PRODUCT_NAME_W;
inline constexpr wchar_t kApplicationDescription[] =
    L"Opens tarnvale: links in the Tarnvale launcher.";
inline constexpr wchar_t kRegisteredApplicationsKey[] = L"Software\\RegisteredApplications";
// The value under kRegisteredApplicationsKey; its data is kCapabilitiesKey.
inline constexpr wchar_t kRegisteredApplicationValue[] = TARNVALE_PRODUCT_NAME_W;

// Under HKEY_CURRENT_USER: the user's choice of handler for the scheme, in Windows' two keys.
inline constexpr wchar_t kUrlAssociationKey[] =
    L"Software\\Microsoft\\Windows\\Shell\\Associations\\UrlAssociations\\tarnvale";
inline constexpr wchar_t kUserChoiceSubkey[] = L"UserChoice";
inline constexpr wchar_t kUserChoiceLatestSubkey[] = L"UserChoiceLatest";

}  // namespace launcher_proxy

#endif  // SCHEME_REGISTRATION_SCHEME_NAMES_H_
