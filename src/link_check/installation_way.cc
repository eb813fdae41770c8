#include "link_check/installation_way.h"

#include <windows.h>
#include <msi.h>

#include <cstring>

#include "base/file_attributes.h"
#include "base/win/ignoring_case.h"
#include "base/win/registry_key.h"
#include "link_check/advice.h"
#include "link_check/string_value_fault.h"
#include "scheme_registration/command_parts.h"
#include "scheme_registration/package_identity.h"
#include "scheme_registration/take_over_command.h"

namespace link_check {
namespace {

using Kind = InstallationWay::Kind;

const wchar_t kUninstallKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// Inno Setup names its Uninstall entry "<AppId>_is1".
const wchar_t kInnoSuffix[] = L"_is1";

std::wstring WithBackslash(std::wstring folder) {
  if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
  return folder;
}

std::wstring FolderOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

// Two folders as Windows compares names: without regard to letter case.
bool SameFolder(const std::wstring& a, const std::wstring& b) {
  const std::wstring x = WithBackslash(a);
  const std::wstring y = WithBackslash(b);
  return !x.empty() && base::win::EqualIgnoringCase(x, y);
}

std::wstring StringOf(const RegistryValue& value) {
  return FindStringValueFault(value, kMaxValueBytesRead) == StringValueFault::kNone
             ? StoredText(value)
             : std::wstring();
}

std::wstring ProductInfo(const wchar_t* product, const wchar_t* property) {
  DWORD units = 0;
  wchar_t empty[1] = L"";
  if (::MsiGetProductInfoW(product, property, empty, &units) != ERROR_MORE_DATA) {
    return std::wstring();
  }
  std::wstring text(++units, L'\0');
  if (::MsiGetProductInfoW(product, property, &text[0], &units) != ERROR_SUCCESS) {
    return std::wstring();
  }
  text.resize(units);
  return text;
}

// The proxy's own package, while the folder it remembers is the proxy's.
bool FindPackage(const std::wstring& folder, InstallationWay& way) {
  const std::wstring remembered =
      StringOf(ReadRegistryValueAt(HKEY_LOCAL_MACHINE, scheme_registration::kPackageKey,
                                   KEY_WOW64_64KEY, scheme_registration::kPackageInstallDirValue));
  if (!SameFolder(remembered, folder)) return false;
  wchar_t code[39] = {};
  if (::MsiEnumRelatedProductsW(scheme_registration::kPackageUpgradeCode, 0, 0, code) !=
      ERROR_SUCCESS) {
    return false;
  }
  way.kind = Kind::kPackage;
  way.product_code = code;
  way.display_name = ProductInfo(code, INSTALLPROPERTY_INSTALLEDPRODUCTNAME);
  // Where Windows Installer recorded that it was installed from.
  const std::wstring source = ProductInfo(code, INSTALLPROPERTY_INSTALLSOURCE);
  const std::wstring package = ProductInfo(code, INSTALLPROPERTY_PACKAGENAME);
  if (!source.empty() && !package.empty() && base::FileExists(WithBackslash(source) + package)) {
    way.package_path = WithBackslash(source) + package;
  }
  return true;
}

bool EndsWith(const std::wstring& text, const wchar_t* end) {
  const size_t length = std::wcslen(end);
  return text.size() >= length && text.compare(text.size() - length, length, end) == 0;
}

// An Uninstall entry whose InstallLocation, or whose uninstaller's folder, is the proxy's.
bool FindUninstallEntry(const std::wstring& folder, InstallationWay& way) {
  const struct {
    HKEY root;
    const wchar_t* name;
    REGSAM view;
  } kHives[] = {{HKEY_LOCAL_MACHINE, L"HKLM", KEY_WOW64_64KEY},
                {HKEY_LOCAL_MACHINE, L"HKLM", KEY_WOW64_32KEY},
                {HKEY_CURRENT_USER, L"HKCU", 0}};
  for (const auto& hive : kHives) {
    base::win::RegistryKey entries;
    if (entries.Open(hive.root, kUninstallKey, KEY_ENUMERATE_SUB_KEYS | hive.view) !=
        ERROR_SUCCESS) {
      continue;
    }
    // A listing that fails part-way keeps the entries found so far.
    for (const std::wstring& name : entries.SubkeyNames()) {
      const std::wstring entry = std::wstring(kUninstallKey) + L"\\" + name;
      const auto read = [&](const wchar_t* value) {
        return ReadRegistryValueAt(hive.root, entry, hive.view, value);
      };
      const std::wstring uninstaller =
          scheme_registration::ParseCommand(StringOf(read(L"UninstallString"))).program;
      if (!SameFolder(StringOf(read(L"InstallLocation")), folder) &&
          !SameFolder(FolderOf(uninstaller), folder)) {
        continue;
      }
      const RegistryValue windows_installer = read(L"WindowsInstaller");
      DWORD msi = 0;
      if (windows_installer.type == REG_DWORD && windows_installer.data.size() == sizeof(msi)) {
        std::memcpy(&msi, windows_installer.data.data(), sizeof(msi));
      }
      way.kind = msi == 1                      ? Kind::kMsiProduct
                 : EndsWith(name, kInnoSuffix) ? Kind::kInno
                                               : Kind::kNsis;
      if (way.kind == Kind::kMsiProduct) way.product_code = name;
      way.display_name = StringOf(read(L"DisplayName"));
      way.uninstall_key = std::wstring(hive.name) + L"\\" + entry +
                          (hive.view == KEY_WOW64_32KEY ? L" (32-bit view)" : L"");
      return true;
    }
  }
  return false;
}

// The entry's name as a player finds it in Settings, or words for it.
std::wstring EntryName(const InstallationWay& way) {
  return way.display_name.empty() ? std::wstring(L"the game") : way.display_name;
}

}  // namespace

InstallationWay FindInstallationWay(const std::wstring& proxy, bool per_user, bool repair_marked) {
  InstallationWay way;
  way.proxy = proxy;
  const std::wstring folder = FolderOf(proxy);
  if (folder.empty()) return way;
  if (FindPackage(folder, way) || FindUninstallEntry(folder, way)) return way;
  if (per_user) way.kind = repair_marked ? Kind::kLinkCheckRepair : Kind::kPerUserFiles;
  return way;
}

std::wstring PlayerAdvice(const InstallationWay& way) {
  switch (way.kind) {
    case Kind::kPackage:
    case Kind::kMsiProduct:
      return L"Settings > Apps > " + EntryName(way) +
             L" > Modify or Repair (Windows 11: Installed apps, the entry's ... menu; Windows "
             L"10: Apps & features), or reinstall the game.";
    case Kind::kNsis:
    case Kind::kInno:
      return L"Reinstall " + EntryName(way) +
             L": run its installer again, over the installed game (Settings > Apps offers only "
             L"Uninstall for it).";
    case Kind::kPerUserFiles:
    case Kind::kLinkCheckRepair:
      return std::wstring(L"Run ") + kRepairCommand +
             L": it writes the per-user registration again.";
    case Kind::kUnknown: break;
  }
  return L"Reinstall the game.";
}

std::wstring AdministratorAdvice(const InstallationWay& way) {
  const std::wstring elevated = L"An administrator runs, from an elevated prompt: ";
  switch (way.kind) {
    case Kind::kPackage:
    case Kind::kMsiProduct:
      // msiexec takes an installed product by its code where the package file is not at hand.
      return elevated +
             scheme_registration::TakeOverCommand(way.package_path.empty() ? way.product_code
                                                                           : way.package_path) +
             L".";
    case Kind::kNsis:
      return elevated + L"\"<" + EntryName(way) + L"'s installer>.exe\" /S /D=" +
             FolderOf(way.proxy) +
             L" (NSIS: silent, into the same folder; whether it takes the scheme over from "
             L"another program is the studio's choice in its script).";
    case Kind::kInno:
      return elevated + L"\"<" + EntryName(way) +
             L"'s setup>.exe\" /VERYSILENT /SUPPRESSMSGBOXES /TAKESCHEME=1 /DIR=\"" +
             FolderOf(way.proxy) + L"\" (Inno Setup: silent, into the same folder).";
    case Kind::kPerUserFiles:
    case Kind::kLinkCheckRepair:
      return elevated + L"(for every user of this machine, the package) " +
             scheme_registration::InstallTakingOverCommand(L"<path of the package .msi>") + L".";
    case Kind::kUnknown: break;
  }
  return AdministratorAdvice();
}

const char* InstallationWayName(InstallationWay::Kind kind) {
  switch (kind) {
    case Kind::kUnknown: return "unknown";
    case Kind::kPackage: return "package";
    case Kind::kMsiProduct: return "msi_product";
    case Kind::kNsis: return "nsis";
    case Kind::kInno: return "inno";
    case Kind::kPerUserFiles: return "per_user_files";
    case Kind::kLinkCheckRepair: return "link_check_repair";
  }
  return "unknown";
}

}  // namespace link_check
