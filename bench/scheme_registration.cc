#include "bench/scheme_registration.h"

#include <windows.h>

#include <cstdio>

#include "base/win/scoped_handle.h"
#include "test_support/machine_state.h"
#include "test_support/scheme_names.h"
#include "test_support/test_scheme.h"

namespace {

using test_support::kMachineSchemeKey;
using test_support::kSchemeDescription;
using test_support::SchemeCommandFor;

const wchar_t kCommandKey[] = L"SOFTWARE\\Classes\\tarnvale\\shell\\open\\command";
const wchar_t kIconKey[] = L"SOFTWARE\\Classes\\tarnvale\\DefaultIcon";
const wchar_t kUrlProtocolValue[] = L"URL Protocol";

// Every key the registration creates, each child before its parent, with the values written in
// it; an empty name is the key's default value.
struct WrittenKey {
  const wchar_t* path;
  const wchar_t* values[2];
};
const WrittenKey kWrittenKeys[] = {
    {kCommandKey, {L"", nullptr}},
    {L"SOFTWARE\\Classes\\tarnvale\\shell\\open", {nullptr, nullptr}},
    {L"SOFTWARE\\Classes\\tarnvale\\shell", {nullptr, nullptr}},
    {kIconKey, {L"", nullptr}},
    {kMachineSchemeKey, {L"", kUrlProtocolValue}},
};

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }
std::wstring IconFor(const std::wstring& program) { return Quoted(program) + L",0"; }

bool WriteString(const wchar_t* path, const wchar_t* name, const std::wstring& text) {
  base::win::ScopedRegistryKey key;
  LSTATUS status = ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_SET_VALUE,
                                     nullptr, key.Receive(), nullptr);
  if (status == ERROR_SUCCESS) {
    const DWORD byte_count = static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t));
    status = ::RegSetValueExW(key.Get(), name, 0, REG_SZ,
                              reinterpret_cast<const BYTE*>(text.c_str()), byte_count);
  }
  if (status != ERROR_SUCCESS) {
    std::fprintf(stderr, "cannot write HKLM\\%ls, error %ld\n", path, status);
  }
  return status == ERROR_SUCCESS;
}

// Deletes the values the registration wrote in |written|, then the key itself if nothing else
// is in it.
void RemoveWrittenKey(const WrittenKey& written) {
  base::win::ScopedRegistryKey key;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, written.path, 0, KEY_READ | KEY_SET_VALUE,
                      key.Receive()) != ERROR_SUCCESS) {
    return;
  }
  for (const wchar_t* name : written.values) {
    if (name != nullptr) ::RegDeleteValueW(key.Get(), name);
  }
  DWORD subkey_count = 0;
  DWORD value_count = 0;
  if (::RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, &subkey_count, nullptr, nullptr,
                         &value_count, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS ||
      subkey_count != 0 || value_count != 0) {
    return;
  }
  key.Reset();
  ::RegDeleteKeyExW(HKEY_LOCAL_MACHINE, written.path, 0, 0);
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
  return WriteString(kMachineSchemeKey, nullptr, kSchemeDescription) &&
         WriteString(kMachineSchemeKey, kUrlProtocolValue, L"") && PointAt(program);
}

bool SchemeRegistration::PointAt(const std::wstring& program) {
  return WriteString(kIconKey, nullptr, IconFor(program)) &&
         WriteString(kCommandKey, nullptr, SchemeCommandFor(program));
}

void SchemeRegistration::Remove() {
  for (const WrittenKey& written : kWrittenKeys) RemoveWrittenKey(written);
}
