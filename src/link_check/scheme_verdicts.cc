/*
 * Turns what the registry says and what Windows answers into findings with a verdict, a text and
 * advice. DiagnoseScheme settles first whether links open by Windows' answer, then has the helpers
 * append to one shared list in the order of the report. Last it softens the problems that Windows'
 * answer contradicts and asks SchemeRemedies for the repair. The class in use is passed around as
 * the pointer from MergedClassKey and compared by address with facts.user to tell the hive, so it
 * must point into the same SchemeFacts, never at a copy.
 */
#include "link_check/scheme_verdicts.h"

#include <vector>

#include "base/ascii.h"
#include "link_check/advice.h"
#include "link_check/installation_way.h"
#include "link_check/scheme_remedies.h"
#include "link_check/windows_answer.h"
#include "scheme_registration/scheme_names.h"

namespace link_check {
namespace {

using base::ToLowerCopy;

// Returns the element just added, so that a caller can set |details| or |wine_only| on it. Use the
// reference before the next Add, which may move the elements.
Finding& Add(Findings& findings, const char* check, Verdict verdict, const std::wstring& text,
             const std::wstring& action = std::wstring(),
             const std::wstring& key = std::wstring()) {
  findings.push_back({check, verdict, text, action, {}, key, false});
  return findings.back();
}

// What a scheme key lacks to open links in the proxy by itself, in words; empty when nothing.
std::wstring WhatItLacks(const ClassKeyFacts& key) {
  // The command's faults form a chain, as each test makes sense only when the one before it
  // passed: without a usable command there is no program to judge. So the list holds at most two
  // entries, the value and one fault of the command.
  std::vector<std::wstring> lacks;
  if (key.url_protocol.status != ERROR_SUCCESS) lacks.push_back(L"the \"URL Protocol\" value");
  if (!HasUsableCommand(key)) {
    lacks.push_back(L"a usable shell\\open\\command");
  } else if (!key.program.exists || !IsProxy(key.program)) {
    lacks.push_back(L"a command that names an existing proxy");
  } else if (key.parsed.link != scheme_registration::CommandParts::Link::kQuoted) {
    lacks.push_back(L"the link passed as \"%1\"");
  }
  std::wstring text;
  for (size_t i = 0; i < lacks.size(); ++i) {
    // With both entries the text reads: the "URL Protocol" value and a usable shell\open\command.
    text += (i == 0 ? L"" : i + 1 == lacks.size() ? L" and " : L", ") + lacks[i];
  }
  return text;
}

// What mends the scheme key that Windows uses. A per-user key is the user's to mend; when it
// hides a machine key that works, deleting it is the whole fix.
std::wstring MendSchemeAdvice(const SchemeFacts& facts, const ClassKeyFacts& merged,
                              const std::wstring& admin) {
  // An address test: anything but facts.user itself counts as the machine's key, which only an
  // administrator can mend.
  if (&merged != &facts.user) return admin;
  if (OpensLinksInTheProxy(facts.machine)) {
    return L"Delete " + facts.user.name + L" (" + kRepairCommand +
           L" does, and saves an undo file first): it hides " + facts.machine.name +
           L", which works.";
  }
  return std::wstring(L"Run ") + kRepairCommand +
         L" (it mends the per-user registration, and saves an undo file first), or import "
         L"tarnvale-per-user.reg again with the proxy's path; or delete " +
         facts.user.name + L" and: " + admin;
}

void AddPerUser(const SchemeFacts& facts, const std::wstring& admin, Findings& findings) {
  const std::wstring wine = facts.under_wine ? L" Wine's shell, which this runs under, does the "
                                               L"opposite: it ignores per-user classes."
                                             : L"";
  if (!facts.user.exists) return;
  if (!facts.machine.exists) {
    // With a per-user key alone nothing is hidden, so Windows needs no finding. Under Wine that
    // key goes unread, and the note is marked as true of Wine only.
    if (facts.under_wine) {
      Add(findings, "scheme.per_user", Verdict::kNote,
          L"This runs under Wine, whose shell ignores per-user classes: there links find no "
          L"handler, where Windows uses " +
              facts.user.name + L".",
          std::wstring(), facts.user.name)
          .wine_only = true;
    }
    return;
  }
  const std::wstring hides =
      facts.user.name + L" hides " + facts.machine.name +
      L" by the text of \"Merged View of HKEY_CLASSES_ROOT\": once a per-user key of the "
      L"scheme's name exists, Windows takes the whole scheme from it and nothing from the "
      L"machine's key, not even what the per-user key lacks.";
  // Of the four combinations only a broken per-user key over a working machine key is a problem of
  // hiding. In the others the hiding does not change whether links open, so they are notes; a
  // fault in the key itself is left to the checks of "URL Protocol" and the command.
  const bool user_works = OpensLinksInTheProxy(facts.user);
  const bool machine_works = OpensLinksInTheProxy(facts.machine);
  if (!user_works && machine_works) {
    Add(findings, "scheme.per_user", Verdict::kProblem,
        hides + L" The per-user key lacks " + WhatItLacks(facts.user) +
            L", while the machine's would open links in the proxy." + wine,
        MendSchemeAdvice(facts, facts.user, admin), facts.user.name);
  } else if (user_works && !machine_works) {
    // The per-user key helps this user alone, so the advice for the machine's key is still given,
    // for the others.
    Add(findings, "scheme.per_user", Verdict::kNote,
        hides + L" That is harmless here: the per-user key works, and the machine's lacks " +
            WhatItLacks(facts.machine) + L"." + wine,
        std::wstring(L"Keep the per-user key. For other users of this machine: ") + admin,
        facts.user.name);
  } else if (user_works) {
    Add(findings, "scheme.per_user", Verdict::kNote,
        hides + L" Both work, so links open in the proxy either way." + wine, std::wstring(),
        facts.user.name);
  } else {
    Add(findings, "scheme.per_user", Verdict::kNote,
        hides + L" Neither opens links in the proxy: the per-user key lacks " +
            WhatItLacks(facts.user) + L"." + wine,
        MendSchemeAdvice(facts, facts.user, admin), facts.user.name);
  }
}

// Where the command Windows runs comes from, and whether the registry's reading agrees: the
// explanation under scheme.command.
std::vector<std::wstring> CommandExplanation(const WindowsAnswer& answer,
                                             const ClassKeyFacts* merged) {
  // An inferred answer was itself read from the registry, so there is no second source to compare
  // it with.
  if (answer.inferred) {
    return {L"Inferred from the registry: " + answer.why_inferred + L"."};
  }
  const std::wstring reading = !merged ? std::wstring(L"finds no tarnvale key in either hive")
                               : HasUsableCommand(*merged)
                                   ? merged->name + L" gives " + merged->command_text
                                   : merged->name + L" gives no usable command";
  // Compares the expanded text, not the stored one, with the answer. The match is exact: a
  // difference in letter case alone counts as a disagreement.
  if (merged && HasUsableCommand(*merged) && merged->command_text == answer.command) {
    return {L"Windows' own answer (AssocQueryStringW); it comes from " + merged->name + L"."};
  }
  return {L"Windows' own answer (AssocQueryStringW): " +
              (answer.has_command ? answer.command : std::wstring(L"none")) + L".",
          L"The registry's reading " + reading + L".",
          L"The two disagree; Windows uses its own answer, the first."};
}

// A per-user registration that --repair wrote, named as such; a stale one (its proxy gone with
// the game) is what --repair mends next.
void AddRepairMark(const SchemeFacts& facts, Findings& findings) {
  // Empty when there is no mark or its value is not a usable string; either way there is nothing
  // to report.
  const std::wstring proxy = RepairMarkProxy(facts.user);
  if (!facts.user.exists || proxy.empty()) return;
  const std::wstring written = facts.user.name + L" is the per-user registration that " +
                               kRepairCommand + L" wrote for " + proxy;
  if (facts.user.repair_mark_exists) {
    Add(findings, "scheme.repair_mark", Verdict::kNote, written + L", which is there.",
        std::wstring(), facts.user.name);
  } else {
    // Still a note: the mark says where the registration came from, not what it runs. Whether
    // links fail is judged from the command.
    Add(findings, "scheme.repair_mark", Verdict::kNote,
        written + L", which is gone: the game it came with was uninstalled, or moved. " +
            kRepairCommand + L" removes it, or points it at the proxy installed now.",
        std::wstring(), facts.user.name);
  }
}

void AddCommandVerdicts(const SchemeFacts& facts, const WindowsAnswer& answer,
                        const ClassKeyFacts* merged, const std::wstring& admin,
                        Findings& findings) {
  // |merged| can be null even though Windows counts the scheme as registered, when its answer has
  // no counterpart in the two keys read. The advice is then the administrator's and the finding
  // names no key.
  const std::wstring mend = merged ? MendSchemeAdvice(facts, *merged, admin) : admin;
  const std::wstring key = merged ? merged->name : std::wstring();
  if (!answer.has_command) {
    std::wstring text;
    // An inferred answer rests on the registry value, so the text names that value's fault;
    // otherwise it describes what the shell replied.
    if (answer.inferred && merged) {
      const StringValueFault fault = FindStringValueFault(merged->command, kMaxValueBytesRead);
      text = merged->name + L"\\shell\\open\\command has no usable default value: " +
             DescribeStringValueFault(fault, merged->command) + L".";
    } else {
      text = DescribeShellString(facts.shell.command) + L".";
    }
    Finding& finding = Add(findings, "scheme.command", Verdict::kProblem,
                           text + L" The shell has nothing to run for a link.", mend, key);
    finding.details = CommandExplanation(answer, merged);
    // The checks below read the program and the link out of the command, so without one they would
    // report faults that follow from this one.
    return;
  }
  // This verdict says only that there is a command. Whether it names the proxy and passes the link
  // properly is left to the next two findings.
  Finding& command = Add(findings, "scheme.command", Verdict::kOk,
                         L"The shell runs: " + answer.command, std::wstring(), key);
  command.details = CommandExplanation(answer, merged);

  const std::wstring& program = answer.parsed.program;
  const bool per_user = merged == &facts.user;
  if (!answer.program.exists) {
    std::wstring text = L"The command names " + program + L", which " +
                        (answer.program.is_folder ? L"is a folder" : L"does not exist") + L".";
    // Example: C:\Program Files\T\p.exe "%1" without quotes around the path gives C:\Program as
    // the program, which explains a missing file that the user can see is there.
    if (!answer.parsed.program_quoted && answer.command.find(L' ') != std::wstring::npos) {
      text += L" Its path is not in quotes, so it ends at the first blank.";
    }
    Add(findings, "scheme.program", Verdict::kProblem, text, mend, key);
  } else if (!IsProxy(answer.program)) {
    // Only a per-user key can be replaced by the take-over repair; when the command comes from
    // elsewhere the administrator's advice stands alone.
    Add(findings, "scheme.program", Verdict::kProblem,
        L"The command names " + program + L", which is not the proxy (its version resource " +
            (answer.program.product_name.empty()
                 ? std::wstring(L"names no product")
                 : L"says \"" + answer.program.product_name + L"\"") +
            L"): links go to that program instead.",
        per_user ? std::wstring(L"Run ") + kRepairTakeOverCommand +
                       L" to register the proxy for this user instead, or: " + admin
                 : admin,
        key);
  } else {
    Add(findings, "scheme.program", Verdict::kOk,
        L"The command names the proxy, " + program + L" (version " + answer.program.file_version +
            L").",
        std::wstring(), key);
  }

  // Judged whatever the program check found, so a command with both faults shows both in one run.
  switch (answer.parsed.link) {
    case scheme_registration::CommandParts::Link::kQuoted:
      Add(findings, "scheme.link_argument", Verdict::kOk,
          L"The link is passed as \"%1\", in quotes, so it arrives as one argument.",
          std::wstring(), key);
      break;
    // Example: the link tarnvale:join a arrives as two arguments, tarnvale:join and a.
    case scheme_registration::CommandParts::Link::kUnquoted:
      Add(findings, "scheme.link_argument", Verdict::kProblem,
          L"The link is passed as %1 without quotes: a link with a blank arrives as several "
          L"arguments.",
          L"Put %1 in double quotes in the command. " + mend, key);
      break;
    case scheme_registration::CommandParts::Link::kAbsent:
      Add(findings, "scheme.link_argument", Verdict::kProblem,
          L"The command has no %1: the link is not passed on.",
          L"End the command with \"%1\" (in quotes). " + mend, key);
      break;
  }
}

void AddThirtyTwoBitView(const SchemeFacts& facts, const ClassKeyFacts* merged_64,
                         Findings& findings) {
  // The same merge as for the 64-bit view, so a per-user key hides the machine's here too.
  const ClassKeyFacts* merged = MergedClassKey(facts.user_32, facts.machine_32);
  // Unregistered in both views: scheme.registration says so.
  if (!merged && !merged_64) return;
  // Windows shares Software\Classes between the two views; Wine keeps HKLM's apart, so a
  // difference here is Wine's alone.
  const std::wstring wine = facts.under_wine ? L" (Wine only: Windows shares the classes between "
                                               L"the two views.)"
                                             : L"";
  // Here |merged_64| is set, so the scheme is registered for 64-bit programs only.
  if (!merged) {
    Add(findings, "scheme.32_bit_view", Verdict::kNote,
        L"32-bit programs (a 32-bit browser) find no tarnvale: registration in the 32-bit "
        L"registry view." +
            wine)
        .wine_only = facts.under_wine;
    return;
  }
  const std::wstring command_32 = CommandText(merged->command);
  // A scheme registered only in the 32-bit view counts as a difference too. |wine_only| follows
  // under_wine, so a difference seen on Windows itself is not put down to Wine.
  if (!merged_64 || command_32 != merged_64->command_text) {
    Add(findings, "scheme.32_bit_view", Verdict::kNote,
        L"32-bit programs see another command, in " + merged->name + L": " + command_32 + wine,
        std::wstring(), merged->name)
        .wine_only = facts.under_wine;
  } else {
    Add(findings, "scheme.32_bit_view", Verdict::kOk, L"32-bit programs see the same command.",
        std::wstring(), merged->name);
  }
}

// Tells the two keys apart by address, so |choice| must be a member of |facts|.
const wchar_t* ChoiceKeyName(const UserChoiceFacts& choice, const SchemeFacts& facts) {
  return &choice == &facts.user_choice_latest ? L"UserChoiceLatest" : L"UserChoice";
}

void AddUserChoice(const SchemeFacts& facts, Findings& findings) {
  const UserChoiceFacts* deciding = DecidingChoice(facts);
  if (!deciding) {
    Add(findings, "scheme.user_choice", Verdict::kOk,
        L"The user has chosen no handler for tarnvale: links (neither UserChoiceLatest nor "
        L"UserChoice exists), so Windows uses the registration above.");
    return;
  }
  const std::wstring key_name = ChoiceKeyName(*deciding, facts);
  std::wstring text = key_name + L" decides (" + deciding->name + L")";
  if (deciding == &facts.user_choice_latest) {
    text += L"; Windows reads it before UserChoice";
    // UserChoice is mentioned only when it would lead elsewhere. ProgIds are compared without
    // regard to case, so App.Url and app.url are the same choice; two unusable values both come
    // out empty and count as equal.
    if (facts.user_choice.exists && ToLowerCopy(ChosenProgId(facts.user_choice.prog_id)) !=
                                        ToLowerCopy(ChosenProgId(deciding->prog_id))) {
      const std::wstring other = ChosenProgId(facts.user_choice.prog_id);
      text += L", so UserChoice (" + (other.empty() ? std::wstring(L"no usable ProgId") : other) +
              L") does not count";
    }
  }
  const std::wstring prog_id = ChosenProgId(deciding->prog_id);
  const ClassKeyFacts* chosen = ChosenClass(*deciding, facts);
  // The text is left without a full stop, as the switch below ends the sentence. An empty ProgId
  // adds nothing here; the unreadable and stale cases say what is wrong with it.
  if (!prog_id.empty()) {
    text += L": ProgId \"" + prog_id + L"\"";
    if (!chosen) {
      text += L", which is not registered (neither HKCU nor HKLM Software\\Classes\\" + prog_id +
              L" exists)";
    } else if (!HasUsableCommand(*chosen)) {
      text += L", " + chosen->name + L", which has no usable command";
    } else {
      text += L", " + chosen->name + L", which runs " + chosen->command_text;
    }
  }
  // Added where the verdict depends on Windows honouring the choice: the proxy, another program
  // and a stale choice. An unreadable choice goes without it.
  const std::wstring hash =
      L" This program cannot check the choice's hash; Windows ignores a choice whose hash does "
      L"not match.";
  const std::wstring delete_it = L"Delete " + deciding->name + L" (" + kRepairCommand +
                                 L" does; Windows allows that without the hash), or: " +
                                 kSettingsAdvice;
  switch (ClassifyChoice(*deciding, facts)) {
    // DecidingChoice returns null when neither key exists, and that was dealt with above, so this
    // case has nothing to add.
    case ChoiceState::kAbsent: break;
    case ChoiceState::kProxy:
      Add(findings, "scheme.user_choice", Verdict::kOk,
          text + L": that is the proxy, so links open in it." + hash, std::wstring(),
          deciding->name);
      break;
    case ChoiceState::kUnreadable:
      // A note, not a problem, since what Windows does with such a value is not known for sure
      // here.
      Add(findings, "scheme.user_choice", Verdict::kNote,
          text + L": its ProgId cannot be used (" +
              DescribeStringValueFault(FindStringValueFault(deciding->prog_id, kMaxValueBytesRead),
                                       deciding->prog_id) +
              L"). Windows then ignores it, as far as this program can tell.",
          delete_it, deciding->name);
      break;
    // The advice names the take-over command, because SchemeRemedies deletes another program's
    // choice only on that condition, while a stale choice goes with the plain repair.
    case ChoiceState::kOtherProgram:
      Add(findings, "scheme.user_choice", Verdict::kProblem,
          text +
              L": another program, so Windows opens tarnvale: links with it instead of the "
              L"registration above." +
              hash,
          std::wstring(kSettingsAdvice) + L" Or delete " + deciding->name + L" (" +
              kRepairTakeOverCommand + L" does).",
          deciding->name);
      break;
    case ChoiceState::kStale:
      // An empty ProgId means that the key exists but names nothing; otherwise the class, its
      // command or its program is missing.
      Add(findings, "scheme.user_choice", Verdict::kProblem,
          text + (prog_id.empty() ? L": it names no ProgId" : L": nothing that exists") +
              L", so links opened through this choice go nowhere." + hash,
          delete_it, deciding->name);
      break;
  }
}

// The Settings registration of one hive, complete, or the first thing it lacks.
std::wstring SettingsGap(const SettingsRegistrationFacts& s, const ClassKeyFacts* prog_id) {
  // Follows the chain from the RegisteredApplications value to the Capabilities key, its URL
  // association, the ProgId and the command. It stops at the first gap because each link is found
  // through the one before. |prog_id| is the merged class, so both hives are judged against the
  // same one.
  const std::wstring registered = s.hive + L"\\" + launcher_proxy::kRegisteredApplicationsKey +
                                  L", value \"" + launcher_proxy::kRegisteredApplicationValue +
                                  L"\"";
  // ChosenProgId serves here just to read a usable string or get an empty one; the value holds the
  // path of the Capabilities key, not a ProgId.
  if (ChosenProgId(s.registered_application).empty()) return registered + L" is missing";
  const std::wstring association = s.capabilities_name + L"\\" +
                                   launcher_proxy::kUrlAssociationsSubkey + L", value \"" +
                                   launcher_proxy::kSchemeName + L"\"";
  const std::wstring named = ChosenProgId(s.url_association);
  if (named.empty()) return association + L" is missing";
  // Registry key names ignore case, so a ProgId spelled with other capitals still leads to the
  // same class.
  if (ToLowerCopy(named) != ToLowerCopy(launcher_proxy::kProgId)) {
    return association + L" names \"" + named + L"\", not " + launcher_proxy::kProgId;
  }
  if (!prog_id) return std::wstring(L"the ProgId ") + launcher_proxy::kProgId + L" is missing";
  // Asks less than OpensLinksInTheProxy: "URL Protocol" belongs to the scheme's key and is not
  // required of the ProgId.
  if (!StartsTheProxy(*prog_id)) {
    return prog_id->name + L" does not start an existing proxy with the link in quotes";
  }
  return std::wstring();
}

void AddSettings(const SchemeFacts& facts, const std::wstring& admin, Findings& findings) {
  const ClassKeyFacts* prog_id = MergedClassKey(facts.prog_id_user, facts.prog_id_machine);
  const std::wstring machine_gap = SettingsGap(facts.settings_machine, prog_id);
  const std::wstring user_gap = SettingsGap(facts.settings_user, prog_id);
  // One complete hive is enough for Settings to offer the proxy; the machine's is reported when
  // both are complete. SettingsGap returns empty only after it has seen a ProgId, so |prog_id| is
  // not null in this branch.
  if (machine_gap.empty() || user_gap.empty()) {
    const SettingsRegistrationFacts& s =
        machine_gap.empty() ? facts.settings_machine : facts.settings_user;
    Add(findings, "scheme.settings", Verdict::kOk,
        L"Settings offers " + std::wstring(launcher_proxy::kApplicationName) +
            L" for TARNVALE links: " + s.hive + L"\\" + launcher_proxy::kRegisteredApplicationsKey +
            L" names " + s.capabilities_name + L", whose URLAssociations give " +
            launcher_proxy::kProgId + L", which runs " + prog_id->command_text + L".");
    return;
  }
  Add(findings, "scheme.settings", Verdict::kProblem,
      L"Settings (Default apps) does not offer " + std::wstring(launcher_proxy::kApplicationName) +
          L" for TARNVALE links, so a user cannot choose it there: " + machine_gap +
          L"; per user, " + user_gap + L".",
      admin, std::wstring(L"HKCU\\") + launcher_proxy::kCapabilitiesKey);
}

}  // namespace

Diagnosis DiagnoseScheme(const SchemeFacts& facts, const WindowsAnswer& answer,
                         const std::wstring& installed_proxy, const InstallationWay& way) {
  Diagnosis diagnosis;
  diagnosis.answer = answer;
  // Whether links open in the proxy by Windows' answer decides both what is a problem and what
  // the repair changes.
  const bool answer_opens_links = AnswerOpensLinksInTheProxy(answer, facts);
  Findings& findings = diagnosis.findings;
  const std::wstring admin = AdministratorAdvice(way);
  // The registry's reading, which may be null while the answer says registered. So
  // answer.registered picks the branch below, and |merged| is tested before each use.
  const ClassKeyFacts* merged = MergedClassKey(facts.user, facts.machine);
  if (!answer.registered) {
    // Registering per user is what mends it, for this user.
    Add(findings, "scheme.registration", Verdict::kProblem,
        L"tarnvale: is not registered: neither " + facts.user.name + L" nor " + facts.machine.name +
            L" exists, so the shell refuses tarnvale: links.",
        std::wstring(L"Where the proxy is installed, ") + kRepairCommand +
            L" registers it for this user. Else: " + admin,
        facts.user.name);
  } else {
    // Without a key of its own to name, the finding falls back to the merged view's name for the
    // class.
    const std::wstring key = merged ? merged->name : std::wstring(L"HKEY_CLASSES_ROOT\\tarnvale");
    Add(findings, "scheme.registration", Verdict::kOk,
        L"Windows takes tarnvale: from " + key +
            (!merged                 ? L"."
             : merged == &facts.user ? L" (for this user)."
                                     : L" (for every user)."),
        std::wstring(), key);
    if (merged) AddPerUser(facts, admin, findings);
    AddRepairMark(facts, findings);
    if (answer.url_protocol) {
      Add(findings, "scheme.url_protocol", Verdict::kOk,
          L"The \"URL Protocol\" value marks it as a URL scheme.", std::wstring(), key);
    } else {
      Add(findings, "scheme.url_protocol", Verdict::kProblem,
          key +
              L" has no \"URL Protocol\" value, so the shell does not treat "
              L"tarnvale: as a URL scheme.",
          merged ? MendSchemeAdvice(facts, *merged, admin) : admin, key);
    }
    AddCommandVerdicts(facts, answer, merged, admin, findings);
  }
  // These three run for an unregistered scheme as well: a 32-bit key, a user choice or a Settings
  // entry can exist without the 64-bit scheme key.
  AddThirtyTwoBitView(facts, merged, findings);
  AddUserChoice(facts, findings);
  AddSettings(facts, admin, findings);
  // The registry's readings explain; only Windows' own answer failing is a problem.
  if (!answer.inferred && answer_opens_links) {
    // Only these two checks judge by the registry's reading of what hides or overrides what. The
    // command findings come from the answer itself, and the Settings gap is real even when links
    // open, so both keep their verdicts. An inferred answer softens nothing, as it comes from the
    // same readings.
    for (Finding& finding : findings) {
      if (finding.verdict != Verdict::kProblem ||
          (finding.check != "scheme.per_user" && finding.check != "scheme.user_choice")) {
        continue;
      }
      finding.verdict = Verdict::kNote;
      finding.text +=
          L" Windows' own answer opens links in the proxy all the same, so nothing needs mending.";
      // The advice would have the user delete or replace keys while links open in the proxy.
      finding.action.clear();
    }
  }
  // Takes the same flag as the softening above, so when Windows' answer opens links the repair has
  // no steps.
  diagnosis.remedies = SchemeRemedies(facts, answer_opens_links, installed_proxy);
  return diagnosis;
}

// The empty proxy path affects only the remedies, which are dropped here; the findings do not
// depend on it.
Findings SchemeVerdicts(const SchemeFacts& facts, const InstallationWay& way) {
  return DiagnoseScheme(facts, WindowsView(facts), std::wstring(), way).findings;
}

}  // namespace link_check
