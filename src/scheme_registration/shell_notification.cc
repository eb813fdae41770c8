#include "scheme_registration/shell_notification.h"

#include <windows.h>
#include <shlobj.h>

#include "base/win/system_library.h"

namespace scheme_registration {

void TellShellAssociationsChanged() {
  const base::win::SystemLibrary shell32(L"shell32.dll");
  auto* const notify = shell32.GetFunction<decltype(::SHChangeNotify)>("SHChangeNotify");
  if (notify != nullptr) notify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

}  // namespace scheme_registration
