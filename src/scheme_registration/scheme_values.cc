#include "scheme_registration/scheme_values.h"

#include <windows.h>

#include <cwchar>
#include <utility>
#include <vector>

#include "base/win/registry_key.h"
#include "base/win/registry_value.h"
#include "scheme_registration/registration_values.h"
#include "scheme_registration/registry_edit.h"

namespace scheme_registration {
namespace {

// A value larger than this is nobody's registration: the save fails rather than grow without end.
constexpr DWORD kMaxValueBytes = 64 * 1024;

const wchar_t kHexDigits[] = L"0123456789abcdef";
const wchar_t kEscapedUnits[] = L"~,|[]{}";

struct SavedValue {
  bool present = false;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

// Where the saved values live, in the order they are saved.
std::vector<RegistrationValue> SavedPlaces() { return ValuesOf(Part::kScheme, L""); }

// Reads |where| into |value|, its bytes exactly as stored; false when it exists but cannot be
// read (a value longer than kMaxValueBytes among them).
bool ReadValue(const RegistryPlace& place, const RegistrationValue& where, SavedValue& value) {
  base::win::RegistryKey key;
  const LSTATUS status = key.Open(place.root, where.key, KEY_QUERY_VALUE | place.view);
  if (status == ERROR_FILE_NOT_FOUND) return true;
  if (status != ERROR_SUCCESS) return false;
  base::win::RegistryValue stored = key.ReadValue(where.name, kMaxValueBytes);
  if (stored.status == ERROR_FILE_NOT_FOUND) return true;
  // A value that grew past the limit between the layer's two queries is refused too.
  if (stored.status != ERROR_SUCCESS || stored.data.size() > kMaxValueBytes) return false;
  value.present = true;
  value.type = stored.type;
  value.data = std::move(stored.data);
  return true;
}

void AppendHex(std::wstring& text, unsigned number, int digits) {
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
    text += kHexDigits[(number >> shift) & 0xF];
}

std::wstring Encoded(const SavedValue& value) {
  if (!value.present) return L"-";
  std::wstring text = std::to_wstring(value.type);
  if (value.data.size() % sizeof(wchar_t) != 0) {
    text += L'#';
    for (BYTE byte : value.data) AppendHex(text, byte, 2);
    return text;
  }
  text += L':';
  for (size_t i = 0; i < value.data.size(); i += sizeof(wchar_t)) {
    const wchar_t unit = static_cast<wchar_t>(value.data[i] | (value.data[i + 1] << 8));
    if (unit >= L' ' && unit <= L'~' &&
        std::wstring(kEscapedUnits).find(unit) == std::wstring::npos) {
      text += unit;
    } else {
      text += L'~';
      AppendHex(text, unit, 4);
    }
  }
  return text;
}

// |digits| hex digits of |text| at |at| as a number; false when they are not there.
bool ReadHex(const std::wstring& text, size_t at, int digits, unsigned& number) {
  if (at + digits > text.size()) return false;
  number = 0;
  for (int i = 0; i < digits; ++i) {
    const wchar_t* digit = std::wcschr(kHexDigits, text[at + i]);
    if (text[at + i] == L'\0' || digit == nullptr) return false;
    number = number * 16 + static_cast<unsigned>(digit - kHexDigits);
  }
  return true;
}

bool Decoded(const std::wstring& field, SavedValue& value) {
  if (field == L"-") return true;
  size_t at = 0;
  unsigned long long type = 0;
  while (at < field.size() && field[at] >= L'0' && field[at] <= L'9') {
    type = type * 10 + static_cast<unsigned>(field[at++] - L'0');
    if (type > 0xFFFFFFFFull) return false;
  }
  if (at == 0 || at == field.size()) return false;
  value.present = true;
  value.type = static_cast<DWORD>(type);
  const wchar_t form = field[at++];
  if (form == L'#') {
    if ((field.size() - at) % 2 != 0) return false;
    for (unsigned byte = 0; at < field.size(); at += 2) {
      if (!ReadHex(field, at, 2, byte)) return false;
      value.data.push_back(static_cast<BYTE>(byte));
    }
    return true;
  }
  if (form != L':') return false;
  while (at < field.size()) {
    unsigned unit = field[at];
    if (unit == L'~') {
      if (!ReadHex(field, at + 1, 4, unit)) return false;
      at += 5;
    } else if (unit < L' ' || unit > L'~' ||
               std::wstring(kEscapedUnits).find(field[at]) != std::wstring::npos) {
      return false;
    } else {
      ++at;
    }
    value.data.push_back(static_cast<BYTE>(unit & 0xFF));
    value.data.push_back(static_cast<BYTE>(unit >> 8));
  }
  return value.data.size() <= kMaxValueBytes;
}

// |saved| as one value per place; false when it is not a well-formed save.
bool DecodedAll(const std::wstring& saved, std::vector<SavedValue>& values) {
  const size_t count = SavedPlaces().size();
  values.assign(count, SavedValue());
  size_t start = 0;
  for (size_t i = 0; i < count; ++i) {
    const size_t end = saved.find(L',', start);
    if ((end == std::wstring::npos) != (i + 1 == count)) return false;
    if (!Decoded(saved.substr(start, end == std::wstring::npos ? end : end - start), values[i])) {
      return false;
    }
    start = end + 1;
  }
  return true;
}

// Puts |value| back at |where|; |changed| is set when it differed.
bool PutBack(const RegistryPlace& place, const RegistrationValue& where, const SavedValue& value,
             bool& changed, std::wstring& reason) {
  SavedValue now;
  if (ReadValue(place, where, now) && now.present == value.present &&
      (!now.present || (now.type == value.type && now.data == value.data))) {
    return true;
  }
  base::win::RegistryKey key;
  LSTATUS status = ERROR_SUCCESS;
  if (value.present) {
    status = key.Create(place.root, where.key, KEY_SET_VALUE | place.view);
    if (status == ERROR_SUCCESS) {
      status = key.WriteValue(where.name, value.type, value.data.data(),
                              static_cast<DWORD>(value.data.size()));
    }
  } else {
    status = key.Open(place.root, where.key, KEY_SET_VALUE | place.view);
    if (status == ERROR_SUCCESS) status = key.DeleteValue(where.name);
    if (status == ERROR_FILE_NOT_FOUND) status = ERROR_SUCCESS;
  }
  if (status != ERROR_SUCCESS) {
    reason = ValueFailure(value.present ? L"cannot write" : L"cannot remove", where, status);
    return false;
  }
  changed = true;
  return true;
}

}  // namespace

std::wstring SaveSchemeValues(const RegistryPlace& place) {
  std::wstring saved;
  for (const RegistrationValue& where : SavedPlaces()) {
    SavedValue value;
    if (!ReadValue(place, where, value)) return std::wstring();
    if (!saved.empty()) saved += L',';
    saved += Encoded(value);
  }
  return saved;
}

bool SavedSchemeHasCommand(const std::wstring& saved) {
  std::vector<SavedValue> values;
  return DecodedAll(saved, values) && values.back().present;
}

bool PutBackSchemeValues(const RegistryPlace& place, const std::wstring& saved, bool& changed,
                         std::wstring& reason) {
  changed = false;
  std::vector<SavedValue> values;
  if (!DecodedAll(saved, values)) {
    reason = L"the values saved before are not readable";
    return false;
  }
  const std::vector<RegistrationValue> places = SavedPlaces();
  bool all_put_back = true;
  for (size_t i = 0; i < places.size(); ++i) {
    std::wstring failure;
    if (!PutBack(place, places[i], values[i], changed, failure)) {
      if (!reason.empty()) reason += L"; ";
      reason += failure;
      all_put_back = false;
    }
  }
  // The keys the values put back leave empty (a scheme saved without DefaultIcon) go, as an
  // uninstall removes them.
  for (const std::wstring& key_path : KeysOf(Part::kScheme)) {
    bool deleted = false;
    DeleteKeyIfEmpty(place, key_path, &deleted);
    if (deleted) changed = true;
  }
  return all_put_back;
}

}  // namespace scheme_registration
