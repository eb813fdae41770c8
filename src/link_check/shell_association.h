#ifndef LINK_CHECK_SHELL_ASSOCIATION_H_
#define LINK_CHECK_SHELL_ASSOCIATION_H_

#include <windows.h>

#include <string>

#include "link_check/program_identity.h"
#include "scheme_registration/command_parts.h"

namespace link_check {

// One string Windows gives for the scheme through AssocQueryStringW.
struct ShellString {
  enum class Status {
    kNotAsked,       // Not read (facts made by hand).
    kAnswered,       // A string that is not empty.
    kNoAssociation,  // Windows' own answer: nothing to run for tarnvale: links.
    kFailed,         // Another error, or shlwapi or its export is missing.
    kTruncated,      // Longer than the buffer Windows said it needs.
    kEmpty,          // Success, but no text.
  };
  Status status = Status::kNotAsked;
  HRESULT result = S_OK;
  std::wstring text;
};

// What Windows itself says it runs for a tarnvale: link, whatever rule it merges the hives by
// and with the user's choice applied: AssocQueryStringW (ASSOCF_IS_PROTOCOL, verb "open") for
// the command and the program, and the scheme's key as HKEY_CLASSES_ROOT shows it to this user.
struct ShellAssociation {
  ShellString command;
  ShellString executable;
  LSTATUS classes_root_status = ERROR_FILE_NOT_FOUND;  // Opening HKEY_CLASSES_ROOT\tarnvale.
  bool url_protocol = false;                           // That key has "URL Protocol".
  // When the command was answered: its parts, and the program (the executable Windows named, or
  // the command's first part when it named none).
  scheme_registration::CommandParts parsed;
  ProgramIdentity program;
};

// Asks Windows, loading shlwapi from the system folder on demand.
ShellAssociation AskShell();

// "AssocQueryStringW failed (0x80004005)" and the like, for a string that was not answered.
std::wstring DescribeShellString(const ShellString& answer);

}  // namespace link_check

#endif  // LINK_CHECK_SHELL_ASSOCIATION_H_
