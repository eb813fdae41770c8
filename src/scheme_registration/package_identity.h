#ifndef SCHEME_REGISTRATION_PACKAGE_IDENTITY_H_
#define SCHEME_REGISTRATION_PACKAGE_IDENTITY_H_

// How the Windows Installer package of packaging/wix/ is known on a machine: its upgrade code
// and its own key under HKLM, 64-bit view, which remembers the folder it installed into. The
// names come from cmake/product_names.cmake, which passes the same to WiX.
#include "tarnvale_product.h"

namespace scheme_registration {

inline constexpr wchar_t kPackageUpgradeCode[] = TARNVALE_UPGRADE_CODE_W;
inline constexpr wchar_t kPackageKey[] = L"SOFTWARE\\" TARNVALE_PRODUCT_NAME_W;
inline constexpr wchar_t kPackageInstallDirValue[] = L"InstallDir";

}  // namespace scheme_registration

#endif  // SCHEME_REGISTRATION_PACKAGE_IDENTITY_H_
