#ifndef LINK_CHECK_SCHEME_FACTS_H_
#define LINK_CHECK_SCHEME_FACTS_H_

#include <windows.h>

#include <string>

#include "link_check/program_identity.h"
#include "link_check/shell_association.h"
#include "link_check/string_value_fault.h"
#include "scheme_registration/command_parts.h"

namespace link_check {

// One class key (the scheme, or a ProgId) in one hive and view, and what its command names.
struct ClassKeyFacts {
  std::wstring name;  // As reports show it: "HKCU\Software\Classes\tarnvale".
  bool exists = false;
  RegistryValue url_protocol;  // The "URL Protocol" value.
  // The mark of a registration that TarnvaleLinkCheck --repair wrote (scheme_names.h), and
  // whether the proxy it names is there; only a per-user scheme key that it wrote has one.
  RegistryValue repair_mark;
  bool repair_mark_exists = false;
  bool has_icon = false;  // A DefaultIcon subkey.
  RegistryValue command;  // shell\open\command, default value.
  // When the command is a usable string: its text as the shell runs it (REG_EXPAND_SZ expanded),
  // its parts and the program it names. Empty otherwise.
  std::wstring command_text;
  scheme_registration::CommandParts parsed;
  ProgramIdentity program;
};

// Whether the key's command is a string the shell can run.
bool HasUsableCommand(const ClassKeyFacts& key);
// Whether a command, by its parts and the program it names, starts the proxy, an existing file,
// with the link in quotes.
bool StartsTheProxy(const scheme_registration::CommandParts& parsed,
                    const ProgramIdentity& program);
// Whether the key's command is usable and StartsTheProxy.
bool StartsTheProxy(const ClassKeyFacts& key);
// The proxy a repair mark names, when the key has one that is a usable string; empty otherwise.
std::wstring RepairMarkProxy(const ClassKeyFacts& key);
// Whether the key has a repair mark that names a proxy which is gone: the game it came with was
// uninstalled, or the file was moved.
bool HasStaleRepairMark(const ClassKeyFacts& key);
// Whether a scheme key opens links in the proxy by itself: it exists, has "URL Protocol", and
// StartsTheProxy.
bool OpensLinksInTheProxy(const ClassKeyFacts& key);

// A class as HKEY_CLASSES_ROOT shows it. Microsoft's "Merged View of HKEY_CLASSES_ROOT": the view
// holds every subkey of HKCU\Software\Classes, and those immediate subkeys of
// HKLM\Software\Classes that do not duplicate one; only the keys that page lists (CLSID,
// Interface, ...) are merged one level deeper, and neither the scheme's key nor a ProgId is among
// them. So a per-user key of the class's name, however partial, is the whole class, and nothing
// under the machine's key of that name is seen. Null when neither exists.
const ClassKeyFacts* MergedClassKey(const ClassKeyFacts& user, const ClassKeyFacts& machine);

// One of the user's choice keys under HKCU\...\UrlAssociations\tarnvale, its ProgId, and the
// class that ProgId names, per user and per machine (merged as above).
struct UserChoiceFacts {
  std::wstring name;  // "HKCU\...\UserChoice"
  std::wstring key;   // The same under HKEY_CURRENT_USER: "Software\...\UserChoice".
  bool exists = false;
  RegistryValue prog_id;
  ClassKeyFacts chosen_user;
  ClassKeyFacts chosen_machine;
};

// The proxy offered to Settings ("Default apps") in one hive: the RegisteredApplications value,
// the Capabilities key it names, and that key's URLAssociations\tarnvale value.
struct SettingsRegistrationFacts {
  std::wstring hive;  // "HKLM" or "HKCU".
  RegistryValue registered_application;
  std::wstring capabilities_name;  // As reports show it, from the value's data.
  RegistryValue url_association;   // The ProgId it gives for tarnvale.
};

// What the registry says about tarnvale: links, each hive and view read on its own, beside what
// Windows itself answers; the readings explain the answer (windows_answer.h).
struct SchemeFacts {
  // As a 64-bit caller (a 64-bit browser) sees them, and as a 32-bit one.
  ClassKeyFacts user;
  ClassKeyFacts machine;
  ClassKeyFacts user_32;
  ClassKeyFacts machine_32;

  // The user's two choice keys; Windows reads UserChoiceLatest first where it exists.
  UserChoiceFacts user_choice;
  UserChoiceFacts user_choice_latest;

  // The proxy's ProgId (scheme_names.h) per user and per machine, merged as above, and the
  // Settings registration in each hive.
  ClassKeyFacts prog_id_user;
  ClassKeyFacts prog_id_machine;
  SettingsRegistrationFacts settings_machine;
  SettingsRegistrationFacts settings_user;

  // What Windows itself answers (shell_association.h).
  ShellAssociation shell;

  // Wine's shell takes HKEY_CLASSES_ROOT from HKLM\Software\Classes alone.
  bool under_wine = false;
};

// The choice key that decides, in Windows' order: UserChoiceLatest where it exists, else
// UserChoice; null when the user chose nothing.
const UserChoiceFacts* DecidingChoice(const SchemeFacts& facts);

// The ProgId a user choice or a URLAssociations value names, as stored; empty when the value is
// missing or not a usable string.
std::wstring ChosenProgId(const RegistryValue& prog_id);

// What a choice key leads to: nothing (no key), a ProgId that cannot be read, the scheme's own
// class or a ProgId that starts the proxy, a program that exists and is another, or something
// stale: a ProgId that is not registered, or whose command names a missing program or none.
enum class ChoiceState { kAbsent, kUnreadable, kProxy, kOtherProgram, kStale };
ChoiceState ClassifyChoice(const UserChoiceFacts& choice, const SchemeFacts& facts);
// The class a choice's ProgId names, merged; the scheme's own for "tarnvale"; null for none.
const ClassKeyFacts* ChosenClass(const UserChoiceFacts& choice, const SchemeFacts& facts);

SchemeFacts ReadSchemeFacts();

// The shell\open\command text as the shell runs it: REG_EXPAND_SZ expanded.
std::wstring CommandText(const RegistryValue& command);

}  // namespace link_check

#endif  // LINK_CHECK_SCHEME_FACTS_H_
