#ifndef SCHEME_REGISTRATION_REASON_BUFFER_H_
#define SCHEME_REGISTRATION_REASON_BUFFER_H_

#include <string>

namespace scheme_registration {

// |text| into the caller's |buffer| of |units| units (an installer's string: NSIS's is
// NSIS_MAX_STRLEN units), cut to |units| - 1 units and always terminated inside it; nothing is
// written when |buffer| is null or |units| is not positive.
void CopyReason(const std::wstring& text, wchar_t* buffer, int units);

}  // namespace scheme_registration

#endif  // SCHEME_REGISTRATION_REASON_BUFFER_H_
