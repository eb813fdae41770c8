#include "link_check/shell_association.h"

#include <shlwapi.h>

#include <cstdio>
#include <vector>

#include "base/win/registry_key.h"
#include "base/win/system_library.h"
#include "scheme_registration/scheme_names.h"

namespace link_check {
namespace {

using AssocQueryStringFunction = decltype(::AssocQueryStringW);

// The longest command the shell can start (CreateProcess's command line), terminator included:
// a size beyond it is not believed.
constexpr DWORD kMaxAnswerUnits = 32768;

ShellString Query(AssocQueryStringFunction* query, ASSOCSTR what) {
  ShellString answer;
  if (!query) {
    answer.status = ShellString::Status::kFailed;
    answer.result = HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
    return answer;
  }
  // NOTRUNCATE: a string longer than the buffer is an error, never cut silently.
  const ASSOCF flags = ASSOCF_IS_PROTOCOL | ASSOCF_NOTRUNCATE;
  DWORD units = 0;
  answer.result = query(flags, what, launcher_proxy::kSchemeName, L"open", nullptr, &units);
  if (answer.result == S_FALSE && units > 0 && units <= kMaxAnswerUnits) {
    // One unit more than asked, always 0, so that the text ends whatever is written.
    std::vector<wchar_t> buffer(units + 1, L'\0');
    answer.result = query(flags, what, launcher_proxy::kSchemeName, L"open", buffer.data(), &units);
    if (answer.result == S_OK) {
      answer.text = buffer.data();
      // A text that fills the buffer Windows asked for has lost its terminator: it was cut.
      if (answer.text.size() >= buffer.size() - 1) answer.result = E_POINTER;
    }
  } else if (answer.result == S_FALSE) {
    answer.result = units == 0 ? S_OK : E_POINTER;
  }
  if (answer.result == HRESULT_FROM_WIN32(ERROR_NO_ASSOCIATION)) {
    answer.status = ShellString::Status::kNoAssociation;
  } else if (answer.result == E_POINTER) {
    answer.status = ShellString::Status::kTruncated;
    answer.text.clear();
  } else if (FAILED(answer.result)) {
    answer.status = ShellString::Status::kFailed;
  } else {
    answer.status =
        answer.text.empty() ? ShellString::Status::kEmpty : ShellString::Status::kAnswered;
  }
  return answer;
}

}  // namespace

ShellAssociation AskShell() {
  ShellAssociation shell;
  const base::win::SystemLibrary shlwapi(L"shlwapi.dll");
  auto* const query = shlwapi.GetFunction<AssocQueryStringFunction>("AssocQueryStringW");
  shell.command = Query(query, ASSOCSTR_COMMAND);
  shell.executable = Query(query, ASSOCSTR_EXECUTABLE);
  // HKEY_CLASSES_ROOT of this process is the user's merged view: Windows merges, not this program.
  base::win::RegistryKey key;
  shell.classes_root_status =
      key.Open(HKEY_CLASSES_ROOT, launcher_proxy::kSchemeName, KEY_QUERY_VALUE);
  if (shell.classes_root_status == ERROR_SUCCESS) {
    shell.url_protocol = key.HasValue(launcher_proxy::kUrlProtocolValue);
  }
  if (shell.command.status == ShellString::Status::kAnswered) {
    shell.parsed = scheme_registration::ParseCommand(shell.command.text);
    shell.program = IdentifyProgram(shell.executable.status == ShellString::Status::kAnswered
                                        ? shell.executable.text
                                        : shell.parsed.program);
  }
  return shell;
}

std::wstring DescribeShellString(const ShellString& answer) {
  wchar_t code[16] = {};
  // NOLINTNEXTLINE(cert-err33-c): the buffer holds any 32-bit code.
  std::swprintf(code, 16, L"0x%08lX", static_cast<unsigned long>(answer.result));
  switch (answer.status) {
    case ShellString::Status::kNotAsked: return L"Windows was not asked";
    case ShellString::Status::kAnswered: return L"AssocQueryStringW answered";
    case ShellString::Status::kNoAssociation:
      return std::wstring(L"AssocQueryStringW finds no association (") + code + L")";
    case ShellString::Status::kFailed:
      return std::wstring(L"AssocQueryStringW failed (") + code + L")";
    case ShellString::Status::kTruncated: return L"AssocQueryStringW returned a truncated string";
    case ShellString::Status::kEmpty: return L"AssocQueryStringW returned an empty string";
  }
  return L"Windows was not asked";
}

}  // namespace link_check
