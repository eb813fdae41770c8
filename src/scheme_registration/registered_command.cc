#include "scheme_registration/registered_command.h"

#include <windows.h>

#include "base/win/environment_expansion.h"
#include "base/win/registry_key.h"
#include "scheme_registration/command_parts.h"

namespace scheme_registration {
namespace {

using base::win::StringValueFault;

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
  base::win::RegistryKey key;
  const LSTATUS status = key.Open(place.root, key_path, KEY_QUERY_VALUE | place.view);
  if (status == ERROR_FILE_NOT_FOUND) return RegisteredCommand();
  if (status != ERROR_SUCCESS) return Unreadable(ErrorText(L"the key", key_path, status));

  const base::win::RegistryValue value = key.ReadValue(std::wstring(), kMaxCommandBytes);
  switch (base::win::FindStringValueFault(value, kMaxCommandBytes)) {
    case StringValueFault::kMissing:
    case StringValueFault::kEmpty: return RegisteredCommand();
    case StringValueFault::kUnreadable:
      return Unreadable(ErrorText(L"the command in", key_path, value.status));
    case StringValueFault::kWrongType:
      return Unreadable(L"the command in " + key_path + L" is not a string (registry type " +
                        std::to_wstring(value.type) + L")");
    case StringValueFault::kTooLong:
    case StringValueFault::kOddByteCount:
      return Unreadable(L"the command in " + key_path + L" is not a string of the expected size (" +
                        std::to_wstring(value.byte_count) + L" bytes)");
    case StringValueFault::kUnterminated:  // The shell reads the text all the same, as this does.
    case StringValueFault::kNone: break;
  }
  RegisteredCommand found;
  found.command = base::win::StoredText(value);  // Up to the first terminator.
  if (value.type == REG_EXPAND_SZ) {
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
