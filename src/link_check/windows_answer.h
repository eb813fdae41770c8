#ifndef LINK_CHECK_WINDOWS_ANSWER_H_
#define LINK_CHECK_WINDOWS_ANSWER_H_

#include <string>

#include "link_check/program_identity.h"
#include "link_check/scheme_facts.h"
#include "scheme_registration/command_parts.h"

namespace link_check {

// What Windows runs for a tarnvale: link, as the verdicts judge it: the shell's own answer
// (facts.shell), or, where that cannot be had, the registry's reading in its place, marked as
// inferred. The registry's reading stays the explanation of why either way.
struct WindowsAnswer {
  bool inferred = false;
  std::wstring why_inferred;  // When inferred: why the shell's answer is not used.
  bool registered = false;    // The scheme is known at all.
  bool url_protocol = false;
  bool has_command = false;
  std::wstring command;  // As the shell runs it.
  scheme_registration::CommandParts parsed;
  ProgramIdentity program;
};

WindowsAnswer WindowsView(const SchemeFacts& facts);

// Whether a link opens in the proxy by that answer: a URL scheme whose command starts an
// existing proxy with the link in quotes; when inferred, also no user choice that sends it
// elsewhere (the shell's own answer has the choice in it already).
bool AnswerOpensLinksInTheProxy(const WindowsAnswer& answer, const SchemeFacts& facts);

}  // namespace link_check

#endif  // LINK_CHECK_WINDOWS_ANSWER_H_
