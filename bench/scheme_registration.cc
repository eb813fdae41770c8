#include "bench/scheme_registration.h"

#include <windows.h>

#include <cstdio>

#include "base/win/scoped_handle.h"
#include "test_support/registry_key.h"
#include "test_support/scheme_names.h"

namespace {

using test_support::kMachineSchemeKey;
using test_support::RegistryKeyExists;
using test_support::kUserSchemeKey;

const wchar_t kCommandKey[] = L"SOFTWARE\\Classes\\tarnvale\\shell\\open\\command";
const wchar_t kIconKey[] = L"SOFTWARE\\Classes\\tarnvale\\DefaultIcon";
const wchar_t kSchemeDescription[] = L"URL:Tarnvale Protocol";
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
std::wstring CommandFor(const std::wstring& program) { return Quoted(program) + L" \"%1\""; }
std::wstring IconFor(const std::wstring& program) { return Quoted(program) + L",0"; }

// The default value of HKLM\|path|, or "" when there is none.
std::wstring ReadDefaultValue(const wchar_t* path) {
  base::win::ScopedRegistryKey key;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, key.Receive()) != ERROR_SUCCESS) {
    return std::wstring();
  }
  wchar_t buffer[2 * MAX_PATH + 1] = {};
  DWORD type = 0;
  DWORD byte_count = 2 * MAX_PATH * sizeof(wchar_t);
  if (::RegQueryValueExW(key.Get(), nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer),
                         &byte_count) != ERROR_SUCCESS ||
      type != REG_SZ) {
    return std::wstring();
  }
  return buffer;
}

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

bool SchemeRegistration::SetUp(const std::vector<std::wstring>& own_programs) {
  own_programs_ = own_programs;
  if (RegistryKeyExists(HKEY_CURRENT_USER, kUserSchemeKey)) {
    std::fprintf(stderr,
                 "HKCU\\%ls exists: the shell would open tarnvale: links with it instead of the "
                 "benchmark's programs. Run it on a machine or Wine prefix without one.\n",
                 kUserSchemeKey);
    return false;
  }
  if (RegistryKeyExists(HKEY_LOCAL_MACHINE, kMachineSchemeKey)) {
    const std::wstring command = ReadDefaultValue(kCommandKey);
    bool left_by_benchmark = false;
    for (const std::wstring& program : own_programs_) {
      left_by_benchmark = left_by_benchmark || command == CommandFor(program);
    }
    if (!left_by_benchmark) {
      std::fprintf(stderr,
                   "HKLM\\%ls holds a registration (command \"%ls\"); the benchmark would "
                   "replace it. Run it on a machine or Wine prefix without one.\n",
                   kMachineSchemeKey, command.c_str());
      return false;
    }
  }
  owned_ = true;
  Remove();
  return WriteString(kMachineSchemeKey, nullptr, kSchemeDescription) &&
         WriteString(kMachineSchemeKey, kUrlProtocolValue, L"") && PointAt(own_programs_[0]);
}

bool SchemeRegistration::PointAt(const std::wstring& program) {
  return WriteString(kIconKey, nullptr, IconFor(program)) &&
         WriteString(kCommandKey, nullptr, CommandFor(program));
}

void SchemeRegistration::Remove() {
  for (const WrittenKey& written : kWrittenKeys) RemoveWrittenKey(written);
}
