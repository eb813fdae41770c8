#include "scheme_registration/registered_command.h"

#include <windows.h>

#include <vector>

#include "base/win/environment_expansion.h"
#include "base/win/scoped_handle.h"
#include "scheme_registration/command_parts.h"

namespace scheme_registration {
namespace {

// A command longer than this is nobody's installer's: it is treated as unreadable.
constexpr DWORD kMaxCommandBytes = 64 * 1024;

std::wstring ErrorText(const wchar_t* what, const std::wstring& key, LSTATUS status) {
  return std::wstring(what) + L" " + key + L" cannot be read (error " + std::to_wstring(status) +
         L")";
}

RegisteredCommand Unreadable(std::wstring reason) {
  RegisteredCommand found;
  found.state = RegisteredCommand::State::kUnreadable;
  found.reason = std::move(reason);
  return found;
}

// |text| with its environment variables expanded; empty when that fails.
std::wstring Expanded(const std::wstring& text) {
  std::wstring expanded;
  base::win::ExpandEnvironment(text, expanded);
  return expanded;
}

}  // namespace

RegisteredCommand ReadRegisteredCommand(const RegistryPlace& place, Part part) {
  const std::wstring key_path = CommandKeyOf(part);
  base::win::ScopedRegistryKey key;
  LSTATUS status =
      ::RegOpenKeyExW(place.root, key_path.c_str(), 0, KEY_QUERY_VALUE | place.view, key.Receive());
  if (status == ERROR_FILE_NOT_FOUND) return RegisteredCommand();
  if (status != ERROR_SUCCESS) return Unreadable(ErrorText(L"the key", key_path, status));

  DWORD type = REG_NONE;
  DWORD byte_count = 0;
  status = ::RegQueryValueExW(key.Get(), nullptr, nullptr, &type, nullptr, &byte_count);
  if (status == ERROR_FILE_NOT_FOUND) return RegisteredCommand();
  if (status != ERROR_SUCCESS) return Unreadable(ErrorText(L"the command in", key_path, status));
  if (type != REG_SZ && type != REG_EXPAND_SZ) {
    return Unreadable(L"the command in " + key_path + L" is not a string (registry type " +
                      std::to_wstring(type) + L")");
  }
  if (byte_count > kMaxCommandBytes || byte_count % sizeof(wchar_t) != 0) {
    return Unreadable(L"the command in " + key_path + L" is not a string of the expected size (" +
                      std::to_wstring(byte_count) + L" bytes)");
  }
  // One unit more than stored, so that the text ends in a terminator whatever was stored.
  std::vector<wchar_t> data(byte_count / sizeof(wchar_t) + 1, L'\0');
  DWORD read_bytes = byte_count;
  status = ::RegQueryValueExW(key.Get(), nullptr, nullptr, &type,
                              reinterpret_cast<BYTE*>(data.data()), &read_bytes);
  if (status != ERROR_SUCCESS || read_bytes != byte_count) {
    return Unreadable(ErrorText(L"the command in", key_path, status));
  }
  RegisteredCommand found;
  found.command = data.data();  // Up to the first terminator.
  if (type == REG_EXPAND_SZ) {
    found.command = Expanded(found.command);
    if (found.command.empty())
      return Unreadable(L"the command in " + key_path + L" cannot be expanded");
  }
  found.program = ParseCommand(found.command).program;
  if (found.program.empty()) return RegisteredCommand();
  found.state = RegisteredCommand::State::kFound;
  return found;
}

}  // namespace scheme_registration
