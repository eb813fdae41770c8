#include "scheme_registration/installation_list.h"

#include <windows.h>

#include <algorithm>

#include "base/win/ignoring_case.h"
#include "base/win/scoped_handle.h"
#include "scheme_registration/registration_values.h"
#include "scheme_registration/same_file.h"

namespace scheme_registration {
namespace {

bool OnDisk(const std::wstring& proxy) {
  FileIdentity identity;
  return IdentifyFile(proxy, identity);
}

using base::win::EqualIgnoringCase;

// A key left with no value and no subkey is deleted; false only when that fails.
bool DeleteIfEmpty(const RegistryPlace& place, const std::wstring& key_path) {
  DWORD subkeys = 0, values = 0;
  {
    base::win::ScopedRegistryKey key;
    if (::RegOpenKeyExW(place.root, key_path.c_str(), 0, KEY_QUERY_VALUE | place.view,
                        key.Receive()) != ERROR_SUCCESS ||
        ::RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr,
                           &values, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS ||
        subkeys != 0 || values != 0) {
      return true;
    }
  }
  const LSTATUS status = ::RegDeleteKeyExW(place.root, key_path.c_str(), place.view, 0);
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

}  // namespace

std::wstring InstallationsKey() { return ApplicationKey() + L"\\Installations"; }

InstallationList::InstallationList(const RegistryPlace& place) : place_(place) {
  base::win::ScopedRegistryKey key;
  if (::RegOpenKeyExW(place_.root, InstallationsKey().c_str(), 0, KEY_QUERY_VALUE | place_.view,
                      key.Receive()) != ERROR_SUCCESS) {
    return;  // Missing or unreadable: no installation is known.
  }
  DWORD longest_name = 0;
  if (::RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         &longest_name, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
    return;
  }
  std::vector<wchar_t> name(longest_name + 1, L'\0');
  for (DWORD index = 0;; ++index) {
    DWORD name_units = static_cast<DWORD>(name.size());
    DWORD type = REG_NONE;
    std::uint64_t number = 0;
    DWORD bytes = sizeof(number);
    const LSTATUS status = ::RegEnumValueW(key.Get(), index, name.data(), &name_units, nullptr,
                                           &type, reinterpret_cast<BYTE*>(&number), &bytes);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA) {
      // A value that changed under the enumeration is skipped; the rest still count.
      continue;
    }
    const std::wstring proxy(name.data(), name_units);
    const bool usable = status == ERROR_SUCCESS && type == REG_QWORD && bytes == sizeof(number) &&
                        !NormalizedFullPath(proxy).empty() && NamesAProxy(proxy);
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
  base::win::ScopedRegistryKey key;
  LSTATUS status = recorded_.empty() ? ::RegOpenKeyExW(place_.root, key_path.c_str(), 0,
                                                       KEY_SET_VALUE | place_.view, key.Receive())
                                     : ::RegCreateKeyExW(place_.root, key_path.c_str(), 0, nullptr,
                                                         0, KEY_SET_VALUE | place_.view, nullptr,
                                                         key.Receive(), nullptr);
  if (status == ERROR_FILE_NOT_FOUND) return true;
  if (status != ERROR_SUCCESS) {
    reason = L"the list of installations cannot be opened (error " + std::to_wstring(status) + L")";
    return false;
  }
  bool saved = true;
  for (const std::wstring& name : removed_) {
    if (EqualIgnoringCase(name, recorded_)) continue;  // Written again below.
    status = ::RegDeleteValueW(key.Get(), name.c_str());
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) saved = false;
  }
  for (const Installation& listed : listed_) {
    if (!EqualIgnoringCase(listed.proxy, recorded_)) continue;
    status = ::RegSetValueExW(key.Get(), listed.proxy.c_str(), 0, REG_QWORD,
                              reinterpret_cast<const BYTE*>(&listed.number), sizeof(listed.number));
    if (status != ERROR_SUCCESS) saved = false;
  }
  key.Reset();
  removed_.clear();
  recorded_.clear();
  if (!DeleteIfEmpty(place_, key_path) || !DeleteIfEmpty(place_, ApplicationKey())) saved = false;
  if (!saved) reason = L"the list of installations is not saved entirely";
  return saved;
}

}  // namespace scheme_registration
