#include "scheme_registration/registry_edit.h"

#include <cstring>

#include "base/win/ignoring_case.h"
#include "base/win/registry_key.h"

namespace scheme_registration {
namespace {

using base::win::EqualIgnoringCase;
using base::win::RegistryKey;
using base::win::RegistryValue;
using base::win::StringValueFault;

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
  RegistryKey key;
  LSTATUS status = ERROR_SUCCESS;
  for (size_t end = value.key.find(L'\\');; end = value.key.find(L'\\', end + 1)) {
    const std::wstring level = value.key.substr(0, end);
    bool created = false;
    status =
        key.Create(place_.root, level, KEY_QUERY_VALUE | KEY_SET_VALUE | place_.view, 0, &created);
    if (status != ERROR_SUCCESS) {
      reason = ValueFailure(L"cannot create or open", value, status);
      return false;
    }
    if (created) created_keys_.push_back(level);
    if (end == std::wstring::npos) break;
  }

  // What is there is kept whole, however long, to be put back by the undo.
  const RegistryValue held = key.ReadValue(value.name, base::win::kAnyValueBytes);
  if (held.status != ERROR_SUCCESS && held.status != ERROR_FILE_NOT_FOUND) {
    reason = ValueFailure(L"cannot read what is there in", value, held.status);
    return false;
  }
  Previous previous;
  previous.key = value.key;
  previous.name = value.name;
  previous.existed = held.status == ERROR_SUCCESS;
  previous.type = held.type;
  previous.data = held.data;
  const BYTE* data = reinterpret_cast<const BYTE*>(value.data.c_str());
  const DWORD data_bytes = static_cast<DWORD>((value.data.size() + 1) * sizeof(wchar_t));
  if (!previous.existed || previous.type != REG_SZ || previous.data.size() != data_bytes ||
      std::memcmp(previous.data.data(), data, data_bytes) != 0) {
    changed_ = true;
  }
  status = key.WriteString(value.name, value.data);
  if (status != ERROR_SUCCESS) {
    reason = ValueFailure(L"cannot write", value, status);
    return false;
  }
  previous_.push_back(std::move(previous));
  return true;
}

void RegistryWrite::Undo() {
  for (auto it = previous_.rbegin(); it != previous_.rend(); ++it) {
    RegistryKey key;
    if (key.Open(place_.root, it->key, KEY_SET_VALUE | place_.view) != ERROR_SUCCESS) continue;
    if (it->existed) {
      key.WriteValue(it->name, it->type, it->data.data(), static_cast<DWORD>(it->data.size()));
    } else {
      key.DeleteValue(it->name);
    }
  }
  // Created parents come before their subkeys: removed the other way round.
  for (auto it = created_keys_.rbegin(); it != created_keys_.rend(); ++it) {
    base::win::DeleteRegistryKey(place_.root, *it, place_.view);
  }
  previous_.clear();
  created_keys_.clear();
  changed_ = false;
}

std::wstring ValueFailure(const wchar_t* what, const RegistrationValue& value, LSTATUS status) {
  return std::wstring(what) + L" " + value.key + L" [" +
         (value.name.empty() ? std::wstring(L"(default)") : value.name) + L"] (error " +
         std::to_wstring(status) + L")";
}

LSTATUS DeleteKeyIfEmpty(const RegistryPlace& place, const std::wstring& key_path, bool* deleted) {
  if (deleted != nullptr) *deleted = false;
  {
    RegistryKey key;
    if (key.Open(place.root, key_path, KEY_QUERY_VALUE | place.view) != ERROR_SUCCESS ||
        !key.IsEmpty()) {
      return ERROR_SUCCESS;
    }
  }
  const LSTATUS status = base::win::DeleteRegistryKey(place.root, key_path, place.view);
  if (deleted != nullptr) *deleted = status == ERROR_SUCCESS;
  return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
}

bool RemoveValues(const RegistryPlace& place, const std::vector<RegistrationValue>& values,
                  const std::vector<RegistrationValue>& also_ours,
                  const std::vector<std::wstring>& keys, std::wstring& reason) {
  for (auto it = values.rbegin(); it != values.rend(); ++it) {
    const size_t index = static_cast<size_t>(values.rend() - it) - 1;
    RegistryKey key;
    LSTATUS status = key.Open(place.root, it->key, KEY_QUERY_VALUE | KEY_SET_VALUE | place.view);
    if (status == ERROR_FILE_NOT_FOUND) continue;
    if (status != ERROR_SUCCESS) {
      reason = ValueFailure(L"cannot open", *it, status);
      return false;
    }
    std::wstring held;
    const bool ours =
        it == values.rbegin() ||
        (key.ReadString(it->name, held) == StringValueFault::kNone &&
         (EqualIgnoringCase(held, it->data) ||
          (index < also_ours.size() && EqualIgnoringCase(held, also_ours[index].data))));
    if (!ours) continue;
    status = key.DeleteValue(it->name);
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
      reason = ValueFailure(L"cannot remove", *it, status);
      return false;
    }
  }
  for (const std::wstring& key_path : keys) {
    const LSTATUS status = DeleteKeyIfEmpty(place, key_path);
    if (status != ERROR_SUCCESS) {
      reason =
          L"cannot remove the empty key " + key_path + L" (error " + std::to_wstring(status) + L")";
      return false;
    }
  }
  return true;
}

}  // namespace scheme_registration
