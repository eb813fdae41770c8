#include "launcher_proxy/registry_lookup.h"

#include "base/win/registry_read.h"
#include "launcher_proxy/installation_names.h"

namespace launcher_proxy {

bool ReadInstallFolder(HKEY key, std::wstring& folder) {
  wchar_t buffer[kInstallFolderMaxChars];
  return base::win::ReadStringValue(key, kInstallFolderValue, buffer, kInstallFolderMaxChars,
                                    folder) == base::win::StringValueFault::kNone;
}

}  // namespace launcher_proxy
