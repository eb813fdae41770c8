#ifndef SCHEME_REGISTRATION_REGISTRY_EDIT_H_
#define SCHEME_REGISTRATION_REGISTRY_EDIT_H_

#include <windows.h>

#include <string>
#include <vector>

#include "scheme_registration/registration_values.h"
#include "scheme_registration/registry_place.h"

namespace scheme_registration {

// Writes a set of REG_SZ values as one change: when one of them cannot be written, what was
// written before it is undone (each value as it was, each key it created removed), so that a
// failed write leaves the registry as it found it.
class RegistryWrite {
 public:
  explicit RegistryWrite(const RegistryPlace& place) : place_(place) {}
  RegistryWrite(const RegistryWrite&) = delete;
  RegistryWrite& operator=(const RegistryWrite&) = delete;

  // Writes |values| in order; false, with |reason| set and everything undone, at the first that
  // fails.
  bool Write(const std::vector<RegistrationValue>& values, std::wstring& reason);

  // Whether a write that succeeded changed anything: a value that was not there or held else.
  bool changed() const { return changed_; }

 private:
  struct Previous {
    std::wstring key;
    std::wstring name;
    bool existed = false;
    DWORD type = REG_NONE;
    std::vector<BYTE> data;
  };
  bool WriteOne(const RegistrationValue& value, std::wstring& reason);
  void Undo();

  RegistryPlace place_;
  std::vector<Previous> previous_;          // In the order written.
  std::vector<std::wstring> created_keys_;  // In the order created.
  bool changed_ = false;
};

// "<what> <key> [<name>] (error <status>)", the default value named "(default)": how a failure
// on one value is told.
std::wstring ValueFailure(const wchar_t* what, const RegistrationValue& value, LSTATUS status);

// Deletes |key_path| below |place| when it holds no value and no subkey. ERROR_SUCCESS also when
// it cannot be opened, is not empty or is gone by then; |deleted|, when given, says whether this
// call deleted it.
LSTATUS DeleteKeyIfEmpty(const RegistryPlace& place, const std::wstring& key_path,
                         bool* deleted = nullptr);

// Removes the values of |values| that hold what is listed (the letter case aside), or what
// |also_ours| lists for them (the same values written for another spelling of the proxy's path),
// going through them last to first; the last listed one, the command, whose owner the caller has
// checked, goes whatever it holds. Then each key of |keys| that is left with no value and no
// subkey. False, with |reason| set, at the first removal that fails.
bool RemoveValues(const RegistryPlace& place, const std::vector<RegistrationValue>& values,
                  const std::vector<RegistrationValue>& also_ours,
                  const std::vector<std::wstring>& keys, std::wstring& reason);

}  // namespace scheme_registration

#endif  // SCHEME_REGISTRATION_REGISTRY_EDIT_H_
