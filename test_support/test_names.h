#ifndef TEST_SUPPORT_TEST_NAMES_H_
#define TEST_SUPPORT_TEST_NAMES_H_

// The proxy's file name, as the build makes it and every way to ship installs it, and the link
// the tests and the benchmark open when any link will do.
#include "scheme_registration/scheme_names.h"

namespace test_support {

inline constexpr const auto& kProxyName = launcher_proxy::kProxyFileName;
inline constexpr wchar_t kLink[] = L"tarnvale://join?lobby=42&name=A%20B";

// Under HKEY_CURRENT_USER: a ProgId of "another program" that the link check's tables choose.
inline constexpr wchar_t kOtherHandlerProgId[] = L"TarnvaleTests.OtherHandler";
inline constexpr wchar_t kOtherHandlerProgIdKey[] =
    L"Software\\Classes\\TarnvaleTests.OtherHandler";

}  // namespace test_support

#endif  // TEST_SUPPORT_TEST_NAMES_H_
