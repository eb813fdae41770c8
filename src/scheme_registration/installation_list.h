#ifndef SCHEME_REGISTRATION_INSTALLATION_LIST_H_
#define SCHEME_REGISTRATION_INSTALLATION_LIST_H_

#include <cstdint>
#include <string>
#include <vector>

#include "scheme_registration/registry_place.h"

namespace scheme_registration {

// The machine's installations of the proxy, whichever way installed each, kept by this library
// alone: one REG_QWORD value per installation below the place's kInstallationsKey, named by the
// proxy's full path and holding its install number, which grows with every install, so that the
// most recently installed one is defined. Register records an installation, Unregister forgets it;
// the scheme passes on to the most recent one left.
//
// The list is advice, never a condition: one that is missing or cannot be read is empty, entries
// whose proxy is gone (or that name no proxy) count as absent and are dropped at the next save,
// and a save that fails leaves the registration's own result as it was.
class InstallationList {
 public:
  struct Installation {
    std::wstring proxy;
    std::uint64_t number = 0;
  };

  // Reads the list below |place|.
  explicit InstallationList(const RegistryPlace& place);

  // Whether |proxy| is listed (compared as files: same_file.h).
  bool Contains(const std::wstring& proxy) const;
  // Lists |proxy| as installed now, after every other, in place of any other spelling of it.
  void Record(const std::wstring& proxy);
  // Takes |proxy| off the list, in any spelling.
  void Forget(const std::wstring& proxy);
  // The most recently installed one whose proxy is on disk; empty when none is.
  std::wstring MostRecentOnDisk() const;

  // Writes the changes, dropping the entries that count as absent (but not one recorded in this
  // run); the key goes when it is left empty, and its parent when that is left empty too.
  // False, with |reason| set, when the registry refused.
  bool Save(std::wstring& reason);

 private:
  RegistryPlace place_;
  std::vector<Installation> listed_;   // As read, then as changed.
  std::vector<std::wstring> removed_;  // Value names to delete.
  std::wstring recorded_;              // The one recorded in this run, if any.
};

// The list's key, relative to the place's root: below the proxy's application key.
std::wstring InstallationsKey();

}  // namespace scheme_registration

#endif  // SCHEME_REGISTRATION_INSTALLATION_LIST_H_
