#ifndef TEST_SUPPORT_PACKAGE_NAMES_H_
#define TEST_SUPPORT_PACKAGE_NAMES_H_

// What the installers of packaging/ and the tests' own 32-bit product leave on a machine besides
// the scheme and the files: the products Windows Installer knows by upgrade code, the package's
// own key, and the Uninstall entries of the sample installers (HKLM, 32-bit view: both are
// 32-bit installers).
#include "scheme_registration/package_identity.h"

namespace test_support {

using scheme_registration::kPackageUpgradeCode;
inline constexpr wchar_t kTestProduct32UpgradeCode[] = L"{9E41C7A2-3D58-4B16-A0F3-6C2D8B5E1F47}";
// The second product that takes the component group (tests/installed/package_second_product.wxs).
inline constexpr wchar_t kTestProductSecondUpgradeCode[] =
    L"{C2A7E5D1-84B3-4F0E-9D62-1B5F3A8C7E90}";
// The 32-bit product built under another code, sharing its component.
inline constexpr wchar_t kTestProductSharedUpgradeCode[] =
    L"{5A1E8C37-2F94-4D60-B7A3-E82C91D4F065}";

// Under HKEY_LOCAL_MACHINE, 64-bit view: the package's own key, which remembers INSTALLDIR.
using scheme_registration::kPackageKey;

inline constexpr wchar_t kNsisSampleUninstallKey[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TarnvaleLauncherProxyNsisSample";
inline constexpr wchar_t kInnoSampleUninstallKey[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
    L"{5C7E2B14-9A3D-4F61-8E27-B0D4C9A1F356}_is1";

// The DisplayName both sample installers give their Uninstall entry.
inline constexpr wchar_t kProductDisplayName[] = TARNVALE_PRODUCT_NAME_W;

}  // namespace test_support

#endif  // TEST_SUPPORT_PACKAGE_NAMES_H_
