#ifndef LINK_CHECK_INSTALLATION_WAY_H_
#define LINK_CHECK_INSTALLATION_WAY_H_

#include <string>

namespace link_check {

// Which way installed the proxy in use, found from what each way leaves behind, so that the
// advice names that way.
struct InstallationWay {
  enum class Kind {
    kUnknown,         // Nothing names the proxy's folder.
    kPackage,         // The proxy's own Windows Installer package, by its upgrade code.
    kMsiProduct,      // Another Windows Installer product (a studio's, with the WiX group).
    kNsis,            // An Uninstall entry of an installer that is neither MSI nor Inno Setup.
    kInno,            // An Inno Setup Uninstall entry ("<AppId>_is1").
    kPerUserFiles,    // Registered per user by tarnvale-per-user.reg.
    kLinkCheckRepair  // Registered per user by TarnvaleLinkCheck --repair.
  };
  Kind kind = Kind::kUnknown;
  std::wstring proxy;          // The proxy it was found for.
  std::wstring display_name;   // The entry a player sees in Settings > Apps.
  std::wstring product_code;   // Windows Installer's.
  std::wstring package_path;   // The package it was installed from, where that file still is.
  std::wstring uninstall_key;  // "HKLM\...\Uninstall\<name>", as reports show it.
};

// |proxy|: the proxy's full path (empty: none found). |per_user|: HKCU's scheme key names it, and
// |repair_marked|: with the link check's own mark.
InstallationWay FindInstallationWay(const std::wstring& proxy, bool per_user, bool repair_marked);

// What a player does: "Settings > Apps > <entry> > Modify or Repair", reinstalling the game, ...
std::wstring PlayerAdvice(const InstallationWay& way);
// What an administrator runs, from an elevated prompt, to register the proxy for every user and
// take the scheme over: the package's exact msiexec command, the installer's silent command.
std::wstring AdministratorAdvice(const InstallationWay& way);

const char* InstallationWayName(InstallationWay::Kind kind);

}  // namespace link_check

#endif  // LINK_CHECK_INSTALLATION_WAY_H_
