#ifndef LINK_CHECK_REPAIR_STEP_H_
#define LINK_CHECK_REPAIR_STEP_H_

#include <string>
#include <vector>

namespace link_check {

// One change --repair makes, only ever under HKEY_CURRENT_USER.
struct RepairStep {
  enum class Kind {
    kDeleteKey,        // |key| under HKCU, with everything below it.
    kRegisterPerUser,  // The per-user registration of |proxy|, as the per-user .reg writes it.
    kRemovePerUser,    // That registration removed whole (an earlier repair's, now stale).
  };
  Kind kind = Kind::kDeleteKey;
  std::wstring key;
  std::wstring proxy;
  std::wstring why;  // For the report: what is wrong and what the step does.
};

// The keys |step| changes, as reports show them ("HKCU\Software\Classes\tarnvale"): the keys the
// findings name, so that a finding on one of them is one the step mends.
std::vector<std::wstring> KeysChangedBy(const RepairStep& step);

}  // namespace link_check

#endif  // LINK_CHECK_REPAIR_STEP_H_
