#ifndef BASE_WIN_IGNORING_CASE_H_
#define BASE_WIN_IGNORING_CASE_H_

#include <string>

namespace base {
namespace win {

// Whether |a| and |b| are the same text but for case, as Windows compares the names of files and
// registry keys: ordinal, by the system's own upper-casing table (CompareStringOrdinal), not by
// any locale's rules.
bool EqualIgnoringCase(const std::wstring& a, const std::wstring& b);

}  // namespace win
}  // namespace base

#endif  // BASE_WIN_IGNORING_CASE_H_
