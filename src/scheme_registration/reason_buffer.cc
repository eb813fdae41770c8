#include "scheme_registration/reason_buffer.h"

namespace scheme_registration {

void CopyReason(const std::wstring& text, wchar_t* buffer, int units) {
  if (buffer == nullptr || units <= 0) return;
  const size_t room = static_cast<size_t>(units) - 1;  // The terminator's unit kept free.
  const size_t copied = text.size() < room ? text.size() : room;
  text.copy(buffer, copied);
  buffer[copied] = L'\0';
}

}  // namespace scheme_registration
