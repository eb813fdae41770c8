#ifndef LINK_CHECK_ADVICE_H_
#define LINK_CHECK_ADVICE_H_

// What the report tells a player or an administrator to do, in one place: the verdicts, the
// repair and docs/link_check.md give the same commands.
#include <string>

#include "scheme_registration/take_over_command.h"
#include "tarnvale_product.h"

namespace link_check {

// The administrator's command that registers the scheme and the Settings registration per
// machine over an installed package, taking the scheme over from another program, and the one
// that installs the package where it is not installed yet.
inline std::wstring AdministratorAdvice() {
  const std::wstring package = L"<path of the package .msi>";
  return L"An administrator runs, from an elevated prompt: " +
         scheme_registration::TakeOverCommand(package) +
         L" (where the package is not installed yet: " +
         scheme_registration::InstallTakingOverCommand(package) + L").";
}

// What a user may mend without administrator rights (docs/link_check.md, "Repair").
inline constexpr wchar_t kRepairCommand[] = L"TarnvaleLinkCheck.exe --repair";
inline constexpr wchar_t kRepairTakeOverCommand[] = L"TarnvaleLinkCheck.exe --repair --take-over";

// Where a user chooses the handler of a scheme.
inline constexpr wchar_t kSettingsAdvice[] =
    L"In Settings, Apps, Default apps, choose " TARNVALE_PRODUCT_NAME_W L" for TARNVALE (Windows 11: "
    L"\"Choose defaults by link type\" at the foot of the page; Windows 10: \"Choose default apps "
    L"by protocol\"); \"start ms-settings:defaultapps\" opens the page.";

}  // namespace link_check

#endif  // LINK_CHECK_ADVICE_H_
