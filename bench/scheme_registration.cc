#include "bench/scheme_registration.h"

#include <windows.h>

#include <cstdio>
#include <vector>

#include "base/win/registry_key.h"
#include "scheme_registration/scheme_names.h"
#include "test_support/machine_state.h"
#include "test_support/test_scheme.h"

namespace {

using launcher_proxy::kCommandSubkey;
using launcher_proxy::kIconSubkey;
using launcher_proxy::kSchemeKey;
using launcher_proxy::kUrlProtocolValue;
using test_support::SchemeCommandFor;
using test_support::SchemeSubkey;

// Every key the registration creates, each child before its parent, with the values written in
// it; an empty name is the key's default value.
struct WrittenKey {
  std::wstring path;
  const wchar_t* values[2];
};
std::vector<WrittenKey> WrittenKeys() {
  std::vector<WrittenKey> keys = {{SchemeSubkey(kCommandSubkey), {L"", nullptr}}};
  // The command key's parents below the scheme's key (shell\open, then shell).
  for (std::wstring parent = kCommandSubkey; parent.find(L'\\') != std::wstring::npos;) {
    parent.resize(parent.rfind(L'\\'));
    keys.push_back({SchemeSubkey(parent.c_str()), {nullptr, nullptr}});
  }
  keys.push_back({SchemeSubkey(kIconSubkey), {L"", nullptr}});
  keys.push_back({kSchemeKey, {L"", kUrlProtocolValue}});
  return keys;
}

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }
std::wstring IconFor(const std::wstring& program) { return Quoted(program) + L",0"; }

bool WriteString(const std::wstring& path, const wchar_t* name, const std::wstring& text) {
  base::win::RegistryKey key;
  LSTATUS status = key.Create(HKEY_LOCAL_MACHINE, path, KEY_SET_VALUE);
  if (status == ERROR_SUCCESS) {
    status = key.WriteString(name == nullptr ? std::wstring() : std::wstring(name), text);
  }
  if (status != ERROR_SUCCESS) {
    std::fprintf(stderr, "cannot write HKLM\\%ls, error %ld\n", path.c_str(), status);
  }
  return status == ERROR_SUCCESS;
}

// Deletes the values the registration wrote in |written|, then the key itself if nothing else
// is in it.
void RemoveWrittenKey(const WrittenKey& written) {
  {
    base::win::RegistryKey key;
    if (key.Open(HKEY_LOCAL_MACHINE, written.path, KEY_READ | KEY_SET_VALUE) != ERROR_SUCCESS) {
      return;
    }
    for (const wchar_t* name : written.values) {
      if (name != nullptr) key.DeleteValue(name);
    }
    if (!key.IsEmpty()) return;
  }
  base::win::DeleteRegistryKey(HKEY_LOCAL_MACHINE, written.path, 0);
}

}  // namespace

SchemeRegistration::~SchemeRegistration() {
  if (owned_) Remove();
}

bool SchemeRegistration::SetUp(const std::wstring& program) {
  if (!test_support::MachineChangesAllowed()) {
    std::fprintf(stderr, "refusing to register the scheme: %s\n",
                 test_support::MachineChangesForThisRun().reason.c_str());
    return false;
  }
  owned_ = true;
  return WriteString(kSchemeKey, nullptr, launcher_proxy::kSchemeDescription) &&
         WriteString(kSchemeKey, kUrlProtocolValue, L"") && PointAt(program);
}

bool SchemeRegistration::PointAt(const std::wstring& program) {
  return WriteString(SchemeSubkey(kIconSubkey), nullptr, IconFor(program)) &&
         WriteString(SchemeSubkey(kCommandSubkey), nullptr, SchemeCommandFor(program));
}

void SchemeRegistration::Remove() {
  for (const WrittenKey& written : WrittenKeys()) RemoveWrittenKey(written);
}
