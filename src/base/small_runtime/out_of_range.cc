// TarnvaleSchemeRegistration.dll is built small, as the proxy is (no_exceptions.cc): without
// exception support, and with the standard library's throws replaced by an end of the process.
// Besides those the proxy needs, the DLL's strings call one more: a position past a string's end.
// The proxy does not link this file.
#include <cstdlib>  // Also defines __GLIBCXX__ when the library is libstdc++.

#if defined(__GLIBCXX__)
// NOLINTBEGIN(bugprone-reserved-identifier,readability-identifier-naming): libstdc++'s own
// name, which this definition replaces.
namespace std {

void __throw_out_of_range_fmt(const char*, ...) { std::abort(); }

}  // namespace std
// NOLINTEND(bugprone-reserved-identifier,readability-identifier-naming)
#endif
