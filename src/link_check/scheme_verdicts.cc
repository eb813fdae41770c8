#include "link_check/verdicts.h"

#include "launcher_proxy/running_process_lookup.h"

namespace link_check {
namespace {

const wchar_t kReinstallPackage[] =
    L"Reinstall the proxy's package (msiexec /i TarnvaleLauncherProxy-<version>-x64.msi), which "
    L"registers tarnvale: for the proxy.";

void Add(Findings& findings, const char* check, Verdict verdict, const std::wstring& text,
         const std::wstring& action = std::wstring()) {
  findings.push_back({check, verdict, text, action, {}});
}

void AddCommandVerdicts(const SchemeFacts& facts, const ClassKeyFacts& merged, Findings& findings) {
  const StringValueFault fault = FindStringValueFault(merged.command, kMaxValueBytesRead);
  if (fault != StringValueFault::kNone) {
    Add(findings, "scheme.command", Verdict::kProblem,
        merged.name + L"\\shell\\open\\command has no usable default value: " +
            DescribeStringValueFault(fault, merged.command) +
            L". The shell has nothing to run for a link.",
        kReinstallPackage);
    return;
  }
  Add(findings, "scheme.command", Verdict::kOk, L"The shell runs: " + facts.command_text);

  const std::wstring& program = facts.command.program;
  if (!facts.program.exists) {
    std::wstring text = L"The command names " + program + L", which " +
                        (facts.program.is_folder ? L"is a folder" : L"does not exist") + L".";
    if (!facts.command.program_quoted && facts.command_text.find(L' ') != std::wstring::npos) {
      text += L" Its path is not in quotes, so it ends at the first blank.";
    }
    Add(findings, "scheme.program", Verdict::kProblem, text, kReinstallPackage);
  } else if (!IsProxy(facts.program)) {
    Add(findings, "scheme.program", Verdict::kProblem,
        L"The command names " + program + L", which is not the proxy (its version resource " +
            (facts.program.product_name.empty() ? std::wstring(L"names no product")
                                                : L"says \"" + facts.program.product_name + L"\"") +
            L"): links go to that program instead.",
        kReinstallPackage);
  } else {
    Add(findings, "scheme.program", Verdict::kOk,
        L"The command names the proxy, " + program + L" (version " + facts.program.file_version +
            L").");
  }

  switch (facts.command.link) {
    case RegisteredCommand::Link::kQuoted:
      Add(findings, "scheme.link_argument", Verdict::kOk,
          L"The link is passed as \"%1\", in quotes, so it arrives as one argument.");
      break;
    case RegisteredCommand::Link::kUnquoted:
      Add(findings, "scheme.link_argument", Verdict::kProblem,
          L"The link is passed as %1 without quotes: a link with a blank arrives as several "
          L"arguments.",
          L"Put %1 in double quotes in the command, or reinstall the proxy's package.");
      break;
    case RegisteredCommand::Link::kAbsent:
      Add(findings, "scheme.link_argument", Verdict::kProblem,
          L"The command has no %1: the link is not passed on.",
          L"End the command with \"%1\" (in quotes), or reinstall the proxy's package.");
      break;
  }
}

void AddThirtyTwoBitView(const SchemeFacts& facts, Findings& findings) {
  const ClassKeyFacts* merged = MergedClassKey(facts.user_32, facts.machine_32);
  // Unregistered in both views: scheme.registration says so.
  if (!merged && !MergedClassKey(facts.user, facts.machine)) return;
  if (!merged) {
    Add(findings, "scheme.32_bit_view", Verdict::kNote,
        L"32-bit programs (a 32-bit browser) find no tarnvale: registration in the 32-bit "
        L"registry view.");
    return;
  }
  const std::wstring command_32 = CommandText(merged->command);
  if (command_32 != facts.command_text) {
    Add(findings, "scheme.32_bit_view", Verdict::kNote,
        L"32-bit programs see another command, in " + merged->name + L": " + command_32);
  } else {
    Add(findings, "scheme.32_bit_view", Verdict::kOk, L"32-bit programs see the same command.");
  }
}

void AddUserChoice(const SchemeFacts& facts, Findings& findings) {
  const RegistryValue& choice = facts.user_choice;
  const std::wstring key = std::wstring(L"HKCU\\") + kUserChoiceKey;
  if (IsMissing(choice)) {
    Add(findings, "scheme.user_choice", Verdict::kOk,
        L"The user has chosen no other handler for tarnvale: links.");
    return;
  }
  const StringValueFault fault = FindStringValueFault(choice, kMaxValueBytesRead);
  if (fault != StringValueFault::kNone) {
    Add(findings, "scheme.user_choice", Verdict::kNote,
        L"The user's choice (" + key + L", ProgId) cannot be used: " +
            DescribeStringValueFault(fault, choice) +
            L". Windows then ignores it, as far as "
            L"this program can tell.");
    return;
  }
  const std::wstring prog_id = StoredText(choice);
  if (launcher_proxy::ToLowerCopy(prog_id) == kSchemeName) {
    Add(findings, "scheme.user_choice", Verdict::kOk,
        L"The user's choice is the tarnvale registration itself.");
    return;
  }
  const ClassKeyFacts* chosen = MergedClassKey(facts.chosen_user, facts.chosen_machine);
  std::wstring runs = L"which is not registered";
  if (chosen) {
    runs = FindStringValueFault(chosen->command, kMaxValueBytesRead) == StringValueFault::kNone
               ? L"which runs " + CommandText(chosen->command)
               : L"which has no command";
  }
  Add(findings, "scheme.user_choice", Verdict::kProblem,
      L"The user chose \"" + prog_id + L"\" for tarnvale: links (" + runs +
          L"), so Windows opens them with that instead of the registration above. This program "
          L"cannot check the choice's hash; Windows ignores a choice whose hash does not match.",
      L"In Settings, Default apps, choose Tarnvale Launcher Proxy for TARNVALE links, or delete " +
          key + L".");
}

}  // namespace

Findings SchemeVerdicts(const SchemeFacts& facts) {
  Findings findings;
  const ClassKeyFacts* merged = MergedClassKey(facts.user, facts.machine);
  if (!merged) {
    Add(findings, "scheme.registration", Verdict::kProblem,
        L"tarnvale: is not registered: neither " + facts.user.name + L" nor " + facts.machine.name +
            L" exists, so the shell refuses tarnvale: links.",
        L"Install the proxy's package (msiexec /i TarnvaleLauncherProxy-<version>-x64.msi), or "
        L"import tarnvale-per-user.reg with the proxy's path filled in.");
  } else {
    Add(findings, "scheme.registration", Verdict::kOk,
        L"Windows takes tarnvale: from " + merged->name +
            (merged == &facts.user ? L" (for this user)." : L" (for every user)."));
    if (facts.user.exists && facts.machine.exists) {
      Add(findings, "scheme.per_user", Verdict::kNote,
          facts.user.name + L" hides " + facts.machine.name +
              L": Windows uses the per-user key whole and nothing of the machine's." +
              (facts.under_wine ? L" Wine's shell, which this runs under, does the opposite: "
                                  L"it ignores per-user classes."
                                : L""),
          L"If the per-user registration is an old one, delete " + facts.user.name + L".");
    } else if (facts.user.exists && facts.under_wine) {
      Add(findings, "scheme.per_user", Verdict::kNote,
          L"This runs under Wine, whose shell ignores per-user classes: there links find no "
          L"handler, where Windows uses " +
              facts.user.name + L".");
    }
    if (merged->url_protocol.status == ERROR_SUCCESS) {
      Add(findings, "scheme.url_protocol", Verdict::kOk,
          L"The \"URL Protocol\" value marks it as a URL scheme.");
    } else {
      Add(findings, "scheme.url_protocol", Verdict::kProblem,
          merged->name +
              L" has no \"URL Protocol\" value, so the shell does not treat "
              L"tarnvale: as a URL scheme.",
          L"Add the empty string value \"URL Protocol\" to " + merged->name +
              L", or reinstall the proxy's package.");
    }
    AddCommandVerdicts(facts, *merged, findings);
  }
  AddThirtyTwoBitView(facts, findings);
  AddUserChoice(facts, findings);
  return findings;
}

}  // namespace link_check
