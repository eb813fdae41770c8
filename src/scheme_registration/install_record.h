#ifndef SCHEME_REGISTRATION_INSTALL_RECORD_H_
#define SCHEME_REGISTRATION_INSTALL_RECORD_H_

#include <string>

#include "scheme_registration/registry_place.h"
#include "scheme_registration/scheme_registration.h"

// The installation record the proxy reads (launcher_proxy/registry_lookup.h): the launcher's
// folder, written by the installer that put the launcher there and removed by its uninstaller.
//  - writing records the folder as the proxy uses it: full, normalised, with its trailing
//    backslash; a later installation's write replaces an earlier one's;
//  - removing takes the record away only while it still names this folder (the letter case and
//    a trailing backslash aside): a record another installation wrote since is kept;
//  - a record the proxy could not read is left as it is, and the reason says why.
namespace scheme_registration {

// HKEY_LOCAL_MACHINE in the 32-bit view, where the proxy reads the record.
inline RegistryPlace InstallRecordPlace() {
  return RegistryPlace{HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY};
}

// |folder| as the record holds it; empty when it is not a full path.
std::wstring RecordedFolderOf(const std::wstring& folder);

Outcome WriteInstallRecord(const RegistryPlace& place, const std::wstring& folder);
Outcome RemoveInstallRecord(const RegistryPlace& place, const std::wstring& folder);

// Puts back |before| (the record's text before this installer ran; empty: none) where the record
// is still this folder's or gone: the rollback of a write or of a removal.
Outcome RestoreInstallRecord(const RegistryPlace& place, const std::wstring& folder,
                             const std::wstring& before);

}  // namespace scheme_registration

#endif  // SCHEME_REGISTRATION_INSTALL_RECORD_H_
