#include "link_check/registry_undo.h"

#include "base/reg_file_text.h"
#include "base/win/registry_key.h"

namespace link_check {
namespace {

using base::win::RegistryKey;

const wchar_t kRoot[] = L"HKEY_CURRENT_USER\\";

bool OpenForReading(const std::wstring& path, RegistryKey& key, LSTATUS& status) {
  status = key.Open(HKEY_CURRENT_USER, path, KEY_READ);
  return status == ERROR_SUCCESS;
}

// The value whole, however long: it is to be put back as it was.
bool ReadValue(const RegistryKey& key, const std::wstring& name, SavedValue& value) {
  value.name = name;
  const base::win::RegistryValue read = key.ReadValue(name, base::win::kAnyValueBytes);
  if (read.status != ERROR_SUCCESS) return false;
  value.type = read.type;
  value.data = read.data;
  return true;
}

bool ReadTree(const std::wstring& path, SavedKey& saved) {
  saved.path = path;
  RegistryKey key;
  LSTATUS status = ERROR_SUCCESS;
  if (!OpenForReading(path, key, status)) return false;
  saved.existed = true;
  for (const std::wstring& name : key.ValueNames(&status)) {
    SavedValue value;
    if (!ReadValue(key, name, value)) return false;
    saved.values.push_back(value);
  }
  if (status != ERROR_SUCCESS) return false;
  for (const std::wstring& name : key.SubkeyNames(&status)) {
    SavedKey subkey;
    std::wstring subkey_path = path;
    subkey_path.append(L"\\").append(name);
    if (!ReadTree(subkey_path, subkey)) return false;
    saved.subkeys.push_back(subkey);
  }
  return status == ERROR_SUCCESS;
}

bool KeyExists(const std::wstring& path) {
  return base::win::RegistryKeyExists(HKEY_CURRENT_USER, path, 0);
}

bool WriteValue(RegistryKey& key, const SavedValue& value) {
  return key.WriteValue(value.name, value.type, value.data.data(),
                        static_cast<DWORD>(value.data.size())) == ERROR_SUCCESS;
}

bool WriteTree(const SavedKey& saved) {
  RegistryKey key;
  if (key.Create(HKEY_CURRENT_USER, saved.path, KEY_ALL_ACCESS) != ERROR_SUCCESS) return false;
  for (const SavedValue& value : saved.values) {
    if (!WriteValue(key, value)) return false;
  }
  for (const SavedKey& subkey : saved.subkeys) {
    if (!WriteTree(subkey)) return false;
  }
  return true;
}

// A REG_SZ that .reg text can hold as a string: terminated, with no other 0 and no line end.
bool IsPlainString(const SavedValue& value) {
  if (value.type != REG_SZ || value.data.size() < 2 || value.data.size() % 2 != 0) return false;
  const size_t units = value.data.size() / 2;
  for (size_t i = 0; i < units; ++i) {
    const wchar_t c = static_cast<wchar_t>(value.data[2 * i] | (value.data[2 * i + 1] << 8));
    if ((c == 0) != (i + 1 == units) || c == L'\r' || c == L'\n') return false;
  }
  return true;
}

// |byte| as two lower-case hex digits.
std::wstring Hex(BYTE byte) {
  const wchar_t kDigits[] = L"0123456789abcdef";
  return {kDigits[byte >> 4], kDigits[byte & 0xF]};
}

std::wstring ValueLine(const SavedValue& value) {
  std::wstring line = base::RegFileValueName(value.name);
  line += L"=";
  if (IsPlainString(value)) {
    const wchar_t* text = reinterpret_cast<const wchar_t*>(value.data.data());
    return line + base::RegFileQuoted(std::wstring(text, value.data.size() / 2 - 1));
  }
  if (value.type == REG_DWORD && value.data.size() == 4) {
    return line + L"dword:" + Hex(value.data[3]) + Hex(value.data[2]) + Hex(value.data[1]) +
           Hex(value.data[0]);
  }
  if (value.type == REG_BINARY) {
    line += L"hex:";
  } else {
    std::wstring type;
    for (DWORD t = value.type; t != 0 || type.empty(); t >>= 4) {
      type.insert(type.begin(), L"0123456789abcdef"[t & 0xF]);
    }
    line += L"hex(" + type + L"):";
  }
  for (size_t i = 0; i < value.data.size(); ++i) {
    line += (i == 0 ? L"" : L",") + Hex(value.data[i]);
  }
  return line;
}

void RenderTree(const SavedKey& saved, std::wstring& text) {
  text += L"[" + std::wstring(kRoot) + saved.path + L"]\r\n";
  for (const SavedValue& value : saved.values) text += ValueLine(value) + L"\r\n";
  text += L"\r\n";
  for (const SavedKey& subkey : saved.subkeys) RenderTree(subkey, text);
}

}  // namespace

LSTATUS DeleteUserKeyTree(const std::wstring& path) {
  return base::win::DeleteRegistryTreeByKeys(HKEY_CURRENT_USER, path, 0);
}

bool RegistryUndo::SaveKey(const std::wstring& path) {
  std::wstring highest_missing;
  for (std::wstring at = path; !KeyExists(at);) {
    highest_missing = at;
    const size_t slash = at.find_last_of(L'\\');
    if (slash == std::wstring::npos) break;
    at = at.substr(0, slash);
  }
  SavedKey saved;
  if (!highest_missing.empty()) {
    saved.path = highest_missing;
    keys_.push_back(saved);
    return true;
  }
  if (!ReadTree(path, saved)) return false;
  keys_.push_back(saved);
  return true;
}

bool RegistryUndo::SaveSharedValue(const std::wstring& key, const std::wstring& name) {
  // A shared key that is not there yet is the change's own: it goes again with the value.
  if (!KeyExists(key)) return SaveKey(key);
  SavedSharedValue saved;
  saved.key = key;
  saved.value.name = name;
  RegistryKey open;
  LSTATUS status = ERROR_SUCCESS;
  if (OpenForReading(key, open, status)) {
    saved.existed = ReadValue(open, name, saved.value);
  } else if (status != ERROR_FILE_NOT_FOUND) {
    return false;
  }
  if (!saved.existed) saved.value = SavedValue{name, REG_NONE, {}};
  values_.push_back(saved);
  return true;
}

bool RegistryUndo::Restore() const {
  bool restored = true;
  for (auto v = values_.rbegin(); v != values_.rend(); ++v) {
    RegistryKey key;
    const LSTATUS status = key.Open(HKEY_CURRENT_USER, v->key, KEY_SET_VALUE);
    if (status == ERROR_FILE_NOT_FOUND && !v->existed) continue;
    if (status != ERROR_SUCCESS) {
      restored = false;
      continue;
    }
    if (v->existed) {
      restored = WriteValue(key, v->value) && restored;
    } else {
      const LSTATUS deleted = key.DeleteValue(v->value.name);
      restored = (deleted == ERROR_SUCCESS || deleted == ERROR_FILE_NOT_FOUND) && restored;
    }
  }
  for (auto k = keys_.rbegin(); k != keys_.rend(); ++k) {
    restored =
        DeleteUserKeyTree(k->path) == ERROR_SUCCESS && (!k->existed || WriteTree(*k)) && restored;
  }
  return restored;
}

std::string RegistryUndo::RegFile() const {
  std::wstring text = L"\xFEFFWindows Registry Editor Version 5.00\r\n\r\n";
  for (const SavedKey& key : keys_) {
    text += L"[-" + std::wstring(kRoot) + key.path + L"]\r\n\r\n";
    if (key.existed) RenderTree(key, text);
  }
  for (const SavedSharedValue& v : values_) {
    text += L"[" + std::wstring(kRoot) + v.key + L"]\r\n";
    text += (v.existed ? ValueLine(v.value) : base::RegFileValueName(v.value.name) + L"=-") +
            L"\r\n\r\n";
  }
  std::string bytes;
  for (wchar_t c : text) {
    bytes += static_cast<char>(c & 0xFF);
    bytes += static_cast<char>((c >> 8) & 0xFF);
  }
  return bytes;
}

}  // namespace link_check
