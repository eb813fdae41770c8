#include "link_check/windows_answer.h"

namespace link_check {
namespace {

using Status = ShellString::Status;

// Why the shell's answer cannot stand for Windows', or empty when it can.
std::wstring WhyInferred(const SchemeFacts& facts) {
  const Status status = facts.shell.command.status;
  if (status != Status::kAnswered && status != Status::kNoAssociation) {
    return DescribeShellString(facts.shell.command);
  }
  // Wine's HKEY_CLASSES_ROOT does not show HKCU\Software\Classes, and its shell reads no user
  // choice; Windows' answer has both in it.
  if (facts.under_wine && (facts.user.exists || DecidingChoice(facts))) {
    return L"this runs under Wine, whose shell sees neither per-user classes nor the user's "
           L"choice, where Windows' would";
  }
  return std::wstring();
}

}  // namespace

WindowsAnswer WindowsView(const SchemeFacts& facts) {
  WindowsAnswer answer;
  answer.why_inferred = WhyInferred(facts);
  answer.inferred = !answer.why_inferred.empty();
  if (!answer.inferred) {
    const ShellAssociation& shell = facts.shell;
    answer.has_command = shell.command.status == Status::kAnswered;
    answer.registered = shell.classes_root_status == ERROR_SUCCESS || answer.has_command;
    answer.url_protocol = shell.url_protocol;
    if (answer.has_command) {
      answer.command = shell.command.text;
      answer.parsed = shell.parsed;
      answer.program = shell.program;
    }
    return answer;
  }
  const ClassKeyFacts* merged = MergedClassKey(facts.user, facts.machine);
  answer.registered = merged != nullptr;
  if (!merged) return answer;
  answer.url_protocol = merged->url_protocol.status == ERROR_SUCCESS;
  answer.has_command = HasUsableCommand(*merged);
  answer.command = merged->command_text;
  answer.parsed = merged->parsed;
  answer.program = merged->program;
  return answer;
}

bool AnswerOpensLinksInTheProxy(const WindowsAnswer& answer, const SchemeFacts& facts) {
  const bool opens = answer.registered && answer.url_protocol && answer.has_command &&
                     StartsTheProxy(answer.parsed, answer.program);
  if (!opens || !answer.inferred) return opens;
  const UserChoiceFacts* choice = DecidingChoice(facts);
  if (!choice) return true;
  const ChoiceState state = ClassifyChoice(*choice, facts);
  return state != ChoiceState::kOtherProgram && state != ChoiceState::kStale;
}

}  // namespace link_check
