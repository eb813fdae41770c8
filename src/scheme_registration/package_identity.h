#ifndef SCHEME_REGISTRATION_PACKAGE_IDENTITY_H_
#define SCHEME_REGISTRATION_PACKAGE_IDENTITY_H_

// How the Windows Installer package of packaging/wix/ is known on a machine: its upgrade code
// (TarnvaleLauncherProxyPackage.wxs spells it for WiX), and its own key under HKLM, 64-bit view,
// which remembers the folder it installed into.
namespace scheme_registration {

inline constexpr wchar_t kPackageUpgradeCode[] = L"{3B8E5F21-7A64-4C09-8D2E-91F4A6C0B753}";
inline constexpr wchar_t kPackageKey[] = L"SOFTWARE\\Tarnvale Launcher Proxy";
inline constexpr wchar_t kPackageInstallDirValue[] = L"InstallDir";

}  // namespace scheme_registration

#endif  // SCHEME_REGISTRATION_PACKAGE_IDENTITY_H_
