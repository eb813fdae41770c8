#ifndef BASE_WIN_ENVIRONMENT_EXPANSION_H_
#define BASE_WIN_ENVIRONMENT_EXPANSION_H_

#include <string>

namespace base {
namespace win {

// |text| with its %VARIABLE% references expanded from this process's environment, as the shell
// expands a REG_EXPAND_SZ command (ExpandEnvironmentStringsW; a variable that is not set stays as
// written). False, with |expanded| unchanged, when Windows cannot expand it.
bool ExpandEnvironment(const std::wstring& text, std::wstring& expanded);

}  // namespace win
}  // namespace base

#endif  // BASE_WIN_ENVIRONMENT_EXPANSION_H_
