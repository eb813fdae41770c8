#include "link_check/scheme_facts.h"

#include <vector>

#include "base/ascii.h"
#include "base/file_attributes.h"
#include "base/win/environment_expansion.h"
#include "base/win/registry_key.h"
#include "base/win/wine_detection.h"
#include "scheme_registration/scheme_names.h"

namespace link_check {
namespace {

using launcher_proxy::kSchemeName;

const wchar_t kClassesUnderHive[] = L"Software\\Classes\\";
// The value that holds a choice's ProgId. UserChoice holds it itself; UserChoiceLatest is
// reported to keep it in a subkey of that name, beside its Hash value, and is read both ways
// (docs/link_check.md says what this rests on).
const wchar_t kProgIdName[] = L"ProgId";

std::wstring ViewSuffix(REGSAM view) { return view == KEY_WOW64_32KEY ? L" (32-bit view)" : L""; }

bool KeyExists(HKEY root, const std::wstring& subkey, REGSAM view) {
  base::win::RegistryKey key;
  return key.Open(root, subkey, KEY_QUERY_VALUE | view) == ERROR_SUCCESS;
}

ClassKeyFacts ReadClassKey(HKEY root, const wchar_t* root_name, const std::wstring& class_name,
                           REGSAM view) {
  ClassKeyFacts facts;
  const std::wstring subkey = kClassesUnderHive + class_name;
  facts.name = std::wstring(root_name) + L"\\" + subkey + ViewSuffix(view);
  base::win::RegistryKey key;
  if (key.Open(root, subkey, KEY_QUERY_VALUE | view) != ERROR_SUCCESS) return facts;
  facts.exists = true;
  facts.url_protocol = key.ReadValue(launcher_proxy::kUrlProtocolValue);
  facts.repair_mark = key.ReadValue(launcher_proxy::kLinkCheckRepairValue);
  const std::wstring marked = RepairMarkProxy(facts);
  facts.repair_mark_exists = !marked.empty() && base::FileExists(marked);
  facts.has_icon = KeyExists(root, subkey + L"\\" + launcher_proxy::kIconSubkey, view);
  facts.command =
      ReadRegistryValueAt(root, subkey + L"\\" + launcher_proxy::kCommandSubkey, view, nullptr);
  if (HasUsableCommand(facts)) {
    facts.command_text = CommandText(facts.command);
    facts.parsed = scheme_registration::ParseCommand(facts.command_text);
    facts.program = IdentifyProgram(facts.parsed.program);
  }
  return facts;
}

UserChoiceFacts ReadUserChoice(const wchar_t* choice_subkey, bool prog_id_in_subkey) {
  UserChoiceFacts facts;
  const std::wstring key = std::wstring(launcher_proxy::kUrlAssociationKey) + L"\\" + choice_subkey;
  facts.name = L"HKCU\\" + key;
  facts.key = key;
  facts.exists = KeyExists(HKEY_CURRENT_USER, key, 0);
  if (!facts.exists) return facts;
  facts.prog_id = ReadRegistryValueAt(HKEY_CURRENT_USER, key, 0, kProgIdName);
  if (prog_id_in_subkey && IsMissing(facts.prog_id)) {
    facts.prog_id =
        ReadRegistryValueAt(HKEY_CURRENT_USER, key + L"\\" + kProgIdName, 0, kProgIdName);
  }
  const std::wstring chosen = ChosenProgId(facts.prog_id);
  if (!chosen.empty()) {
    facts.chosen_user = ReadClassKey(HKEY_CURRENT_USER, L"HKCU", chosen, KEY_WOW64_64KEY);
    facts.chosen_machine = ReadClassKey(HKEY_LOCAL_MACHINE, L"HKLM", chosen, KEY_WOW64_64KEY);
  }
  return facts;
}

SettingsRegistrationFacts ReadSettingsRegistration(HKEY root, const wchar_t* hive) {
  SettingsRegistrationFacts facts;
  facts.hive = hive;
  facts.registered_application =
      ReadRegistryValueAt(root, launcher_proxy::kRegisteredApplicationsKey, KEY_WOW64_64KEY,
                          launcher_proxy::kRegisteredApplicationValue);
  // Windows follows the value's data, a key path in the same hive.
  const std::wstring capabilities = ChosenProgId(facts.registered_application);
  if (capabilities.empty()) return facts;
  facts.capabilities_name = std::wstring(hive) + L"\\" + capabilities;
  facts.url_association =
      ReadRegistryValueAt(root, capabilities + L"\\" + launcher_proxy::kUrlAssociationsSubkey,
                          KEY_WOW64_64KEY, kSchemeName);
  return facts;
}

}  // namespace

bool HasUsableCommand(const ClassKeyFacts& key) {
  return key.exists &&
         FindStringValueFault(key.command, kMaxValueBytesRead) == StringValueFault::kNone;
}

bool StartsTheProxy(const scheme_registration::CommandParts& parsed,
                    const ProgramIdentity& program) {
  return program.exists && IsProxy(program) &&
         parsed.link == scheme_registration::CommandParts::Link::kQuoted;
}

bool StartsTheProxy(const ClassKeyFacts& key) {
  return HasUsableCommand(key) && StartsTheProxy(key.parsed, key.program);
}

std::wstring RepairMarkProxy(const ClassKeyFacts& key) {
  if (FindStringValueFault(key.repair_mark, kMaxValueBytesRead) != StringValueFault::kNone) {
    return std::wstring();
  }
  return StoredText(key.repair_mark);
}

bool HasStaleRepairMark(const ClassKeyFacts& key) {
  return !RepairMarkProxy(key).empty() && !key.repair_mark_exists;
}

bool OpensLinksInTheProxy(const ClassKeyFacts& key) {
  return key.exists && key.url_protocol.status == ERROR_SUCCESS && StartsTheProxy(key);
}

const ClassKeyFacts* MergedClassKey(const ClassKeyFacts& user, const ClassKeyFacts& machine) {
  if (user.exists) return &user;
  if (machine.exists) return &machine;
  return nullptr;
}

const UserChoiceFacts* DecidingChoice(const SchemeFacts& facts) {
  if (facts.user_choice_latest.exists) return &facts.user_choice_latest;
  if (facts.user_choice.exists) return &facts.user_choice;
  return nullptr;
}

std::wstring ChosenProgId(const RegistryValue& prog_id) {
  if (FindStringValueFault(prog_id, kMaxValueBytesRead) != StringValueFault::kNone) {
    return std::wstring();
  }
  return StoredText(prog_id);
}

const ClassKeyFacts* ChosenClass(const UserChoiceFacts& choice, const SchemeFacts& facts) {
  const std::wstring prog_id = ChosenProgId(choice.prog_id);
  if (prog_id.empty()) return nullptr;
  if (base::ToLowerCopy(prog_id) == kSchemeName) {
    return MergedClassKey(facts.user, facts.machine);
  }
  return MergedClassKey(choice.chosen_user, choice.chosen_machine);
}

ChoiceState ClassifyChoice(const UserChoiceFacts& choice, const SchemeFacts& facts) {
  if (!choice.exists) return ChoiceState::kAbsent;
  if (ChosenProgId(choice.prog_id).empty()) {
    // A choice key without a ProgId chooses nothing that could still work.
    return IsMissing(choice.prog_id) ? ChoiceState::kStale : ChoiceState::kUnreadable;
  }
  const ClassKeyFacts* chosen = ChosenClass(choice, facts);
  if (!chosen || !HasUsableCommand(*chosen) || !chosen->program.exists) return ChoiceState::kStale;
  return IsProxy(chosen->program) ? ChoiceState::kProxy : ChoiceState::kOtherProgram;
}

std::wstring CommandText(const RegistryValue& command) {
  std::wstring stored = StoredText(command);  // Not const: returned by move.
  if (command.type != REG_EXPAND_SZ) return stored;
  std::wstring expanded;
  return base::win::ExpandEnvironment(stored, expanded) ? expanded : stored;
}

SchemeFacts ReadSchemeFacts() {
  SchemeFacts facts;
  facts.user = ReadClassKey(HKEY_CURRENT_USER, L"HKCU", kSchemeName, KEY_WOW64_64KEY);
  facts.machine = ReadClassKey(HKEY_LOCAL_MACHINE, L"HKLM", kSchemeName, KEY_WOW64_64KEY);
  facts.user_32 = ReadClassKey(HKEY_CURRENT_USER, L"HKCU", kSchemeName, KEY_WOW64_32KEY);
  facts.machine_32 = ReadClassKey(HKEY_LOCAL_MACHINE, L"HKLM", kSchemeName, KEY_WOW64_32KEY);
  facts.user_choice = ReadUserChoice(launcher_proxy::kUserChoiceSubkey, false);
  facts.user_choice_latest = ReadUserChoice(launcher_proxy::kUserChoiceLatestSubkey, true);
  facts.prog_id_user =
      ReadClassKey(HKEY_CURRENT_USER, L"HKCU", launcher_proxy::kProgId, KEY_WOW64_64KEY);
  facts.prog_id_machine =
      ReadClassKey(HKEY_LOCAL_MACHINE, L"HKLM", launcher_proxy::kProgId, KEY_WOW64_64KEY);
  facts.settings_machine = ReadSettingsRegistration(HKEY_LOCAL_MACHINE, L"HKLM");
  facts.settings_user = ReadSettingsRegistration(HKEY_CURRENT_USER, L"HKCU");
  facts.shell = AskShell();
  facts.under_wine = base::win::RunningUnderWine();
  return facts;
}

}  // namespace link_check
