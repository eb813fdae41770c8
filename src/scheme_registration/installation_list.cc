#include "scheme_registration/installation_list.h"

#include <windows.h>

#include <algorithm>

#include "base/win/ignoring_case.h"
#include "base/win/registry_key.h"
#include "scheme_registration/registration_values.h"
#include "scheme_registration/registry_edit.h"
#include "scheme_registration/same_file.h"

namespace scheme_registration {
namespace {

using base::win::EqualIgnoringCase;
using base::win::RegistryKey;

}  // namespace

std::wstring InstallationsKey() { return ApplicationKey() + L"\\Installations"; }

InstallationList::InstallationList(const RegistryPlace& place) : place_(place) {
  RegistryKey key;
  if (key.Open(place_.root, InstallationsKey(), KEY_QUERY_VALUE | place_.view) != ERROR_SUCCESS) {
    return;  // Missing or unreadable: no installation is known.
  }
  // A listing that fails part-way keeps what it found: those still count.
  for (const std::wstring& proxy : key.ValueNames()) {
    std::uint64_t number = 0;
    const LSTATUS status = key.ReadQword(proxy, number);
    // A value deleted under the listing is skipped.
    if (status == ERROR_FILE_NOT_FOUND) continue;
    const bool usable =
        status == ERROR_SUCCESS && !NormalizedFullPath(proxy).empty() && NamesAProxy(proxy);
    if (usable) {
      listed_.push_back({proxy, number});
    } else {
      removed_.push_back(proxy);
    }
  }
}

bool InstallationList::Contains(const std::wstring& proxy) const {
  return std::any_of(listed_.begin(), listed_.end(),
                     [&](const Installation& listed) { return SameFile(listed.proxy, proxy); });
}

void InstallationList::Record(const std::wstring& proxy) {
  std::uint64_t highest = 0;
  for (const Installation& listed : listed_) highest = std::max(highest, listed.number);
  Forget(proxy);
  listed_.push_back({proxy, highest + 1});
  recorded_ = proxy;
}

void InstallationList::Forget(const std::wstring& proxy) {
  for (auto it = listed_.begin(); it != listed_.end();) {
    if (SameFile(it->proxy, proxy)) {
      removed_.push_back(it->proxy);
      it = listed_.erase(it);
    } else {
      ++it;
    }
  }
  if (!recorded_.empty() && SameFile(recorded_, proxy)) recorded_.clear();
}

std::wstring InstallationList::MostRecentOnDisk() const {
  const Installation* most_recent = nullptr;
  for (const Installation& listed : listed_) {
    if ((most_recent == nullptr || listed.number > most_recent->number) && OnDisk(listed.proxy)) {
      most_recent = &listed;
    }
  }
  return most_recent == nullptr ? std::wstring() : most_recent->proxy;
}

bool InstallationList::Save(std::wstring& reason) {
  for (auto it = listed_.begin(); it != listed_.end();) {
    if (!EqualIgnoringCase(it->proxy, recorded_) && !OnDisk(it->proxy)) {
      removed_.push_back(it->proxy);
      it = listed_.erase(it);
    } else {
      ++it;
    }
  }
  if (removed_.empty() && recorded_.empty()) return true;

  const std::wstring key_path = InstallationsKey();
  RegistryKey key;
  const REGSAM access = KEY_SET_VALUE | place_.view;
  LSTATUS status = recorded_.empty() ? key.Open(place_.root, key_path, access)
                                     : key.Create(place_.root, key_path, access);
  if (status == ERROR_FILE_NOT_FOUND) return true;
  if (status != ERROR_SUCCESS) {
    reason = L"the list of installations cannot be opened (error " + std::to_wstring(status) + L")";
    return false;
  }
  bool saved = true;
  for (const std::wstring& name : removed_) {
    if (EqualIgnoringCase(name, recorded_)) continue;  // Written again below.
    status = key.DeleteValue(name);
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) saved = false;
  }
  for (const Installation& listed : listed_) {
    if (!EqualIgnoringCase(listed.proxy, recorded_)) continue;
    status = key.WriteQword(listed.proxy, listed.number);
    if (status != ERROR_SUCCESS) saved = false;
  }
  key.Close();
  removed_.clear();
  recorded_.clear();
  if (DeleteKeyIfEmpty(place_, key_path) != ERROR_SUCCESS ||
      DeleteKeyIfEmpty(place_, ApplicationKey()) != ERROR_SUCCESS) {
    saved = false;
  }
  if (!saved) reason = L"the list of installations is not saved entirely";
  return saved;
}

}  // namespace scheme_registration
