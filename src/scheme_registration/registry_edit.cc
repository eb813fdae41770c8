#include "scheme_registration/registry_edit.h"

#include <cstring>

#include "base/win/ignoring_case.h"
#include "base/win/scoped_handle.h"

namespace scheme_registration {
namespace {

std::wstring Failure(const wchar_t* what, const RegistrationValue& value, LSTATUS status) {
  return std::wstring(what) + L" " + value.key + L" [" +
         (value.name.empty() ? std::wstring(L"(default)") : value.name) + L"] (error " +
         std::to_wstring(status) + L")";
}

const wchar_t* NameOrDefault(const std::wstring& name) {
  return name.empty() ? nullptr : name.c_str();
}

using base::win::EqualIgnoringCase;

// The string |name| of |key| holds, when it is one: up to its first terminator.
bool ReadString(HKEY key, const std::wstring& name, std::wstring& text) {
  DWORD type = REG_NONE;
  DWORD byte_count = 0;
  if (::RegQueryValueExW(key, NameOrDefault(name), nullptr, &type, nullptr, &byte_count) !=
          ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ)) {
    return false;
  }
  std::vector<wchar_t> data(byte_count / sizeof(wchar_t) + 1, L'\0');
  if (::RegQueryValueExW(key, NameOrDefault(name), nullptr, &type,
                         reinterpret_cast<BYTE*>(data.data()), &byte_count) != ERROR_SUCCESS) {
    return false;
  }
  text = data.data();
  return true;
}

bool KeyIsEmpty(HKEY key) {
  DWORD subkeys = 0, values = 0;
  return ::RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                            nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
         subkeys == 0 && values == 0;
}

}  // namespace

bool RegistryWrite::Write(const std::vector<RegistrationValue>& values, std::wstring& reason) {
  for (const RegistrationValue& value : values) {
    if (!WriteOne(value, reason)) {
      Undo();
      return false;
    }
  }
  return true;
}

bool RegistryWrite::WriteOne(const RegistrationValue& value, std::wstring& reason) {
  // One level at a time: a key made on the way to the value's (a parent nothing wrote a value
  // into) is one this write created too, and the undo removes it.
  base::win::ScopedRegistryKey key;
  LSTATUS status = ERROR_SUCCESS;
  for (size_t end = value.key.find(L'\\');; end = value.key.find(L'\\', end + 1)) {
    const std::wstring level = value.key.substr(0, end);
    DWORD disposition = 0;
    status = ::RegCreateKeyExW(place_.root, level.c_str(), 0, nullptr, 0,
                               KEY_QUERY_VALUE | KEY_SET_VALUE | place_.view, nullptr,
                               key.Receive(), &disposition);
    if (status != ERROR_SUCCESS) {
      reason = Failure(L"cannot create or open", value, status);
      return false;
    }
    if (disposition == REG_CREATED_NEW_KEY) created_keys_.push_back(level);
    if (end == std::wstring::npos) break;
  }

  Previous previous;
  previous.key = value.key;
  previous.name = value.name;
  DWORD byte_count = 0;
  status = ::RegQueryValueExW(key.Get(), NameOrDefault(value.name), nullptr, &previous.type,
                              nullptr, &byte_count);
  if (status == ERROR_SUCCESS) {
    previous.data.resize(byte_count);
    status =
        ::RegQueryValueExW(key.Get(), NameOrDefault(value.name), nullptr, &previous.type,
                           previous.data.empty() ? nullptr : previous.data.data(), &byte_count);
    previous.data.resize(byte_count);
    previous.existed = status == ERROR_SUCCESS;
  }
  if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
    reason = Failure(L"cannot read what is there in", value, status);
    return false;
  }
  const BYTE* data = reinterpret_cast<const BYTE*>(value.data.c_str());
  const DWORD data_bytes = static_cast<DWORD>((value.data.size() + 1) * sizeof(wchar_t));
  if (!previous.existed || previous.type != REG_SZ || previous.data.size() != data_bytes ||
      std::memcmp(previous.data.data(), data, data_bytes) != 0) {
    changed_ = true;
  }
  status = ::RegSetValueExW(key.Get(), NameOrDefault(value.name), 0, REG_SZ, data, data_bytes);
  if (status != ERROR_SUCCESS) {
    reason = Failure(L"cannot write", value, status);
    return false;
  }
  previous_.push_back(std::move(previous));
  return true;
}

void RegistryWrite::Undo() {
  for (auto it = previous_.rbegin(); it != previous_.rend(); ++it) {
    base::win::ScopedRegistryKey key;
    if (::RegOpenKeyExW(place_.root, it->key.c_str(), 0, KEY_SET_VALUE | place_.view,
                        key.Receive()) != ERROR_SUCCESS) {
      continue;
    }
    if (it->existed) {
      ::RegSetValueExW(key.Get(), NameOrDefault(it->name), 0, it->type,
                       it->data.empty() ? nullptr : it->data.data(),
                       static_cast<DWORD>(it->data.size()));
    } else {
      ::RegDeleteValueW(key.Get(), NameOrDefault(it->name));
    }
  }
  // Created parents come before their subkeys: removed the other way round.
  for (auto it = created_keys_.rbegin(); it != created_keys_.rend(); ++it) {
    ::RegDeleteKeyExW(place_.root, it->c_str(), place_.view, 0);
  }
  previous_.clear();
  created_keys_.clear();
  changed_ = false;
}

bool RemoveValues(const RegistryPlace& place, const std::vector<RegistrationValue>& values,
                  const std::vector<RegistrationValue>& also_ours,
                  const std::vector<std::wstring>& keys, std::wstring& reason) {
  for (auto it = values.rbegin(); it != values.rend(); ++it) {
    const size_t index = static_cast<size_t>(values.rend() - it) - 1;
    base::win::ScopedRegistryKey key;
    LSTATUS status = ::RegOpenKeyExW(place.root, it->key.c_str(), 0,
                                     KEY_QUERY_VALUE | KEY_SET_VALUE | place.view, key.Receive());
    if (status == ERROR_FILE_NOT_FOUND) continue;
    if (status != ERROR_SUCCESS) {
      reason = Failure(L"cannot open", *it, status);
      return false;
    }
    std::wstring held;
    const bool ours =
        it == values.rbegin() ||
        (ReadString(key.Get(), it->name, held) &&
         (EqualIgnoringCase(held, it->data) ||
          (index < also_ours.size() && EqualIgnoringCase(held, also_ours[index].data))));
    if (!ours) continue;
    status = ::RegDeleteValueW(key.Get(), NameOrDefault(it->name));
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
      reason = Failure(L"cannot remove", *it, status);
      return false;
    }
  }
  for (const std::wstring& key_path : keys) {
    base::win::ScopedRegistryKey key;
    if (::RegOpenKeyExW(place.root, key_path.c_str(), 0, KEY_QUERY_VALUE | place.view,
                        key.Receive()) != ERROR_SUCCESS ||
        !KeyIsEmpty(key.Get())) {
      continue;
    }
    key.Reset();
    const LSTATUS status = ::RegDeleteKeyExW(place.root, key_path.c_str(), place.view, 0);
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
      reason =
          L"cannot remove the empty key " + key_path + L" (error " + std::to_wstring(status) + L")";
      return false;
    }
  }
  return true;
}

}  // namespace scheme_registration
