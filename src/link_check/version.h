#ifndef LINK_CHECK_VERSION_H_
#define LINK_CHECK_VERSION_H_

namespace link_check {

// The version of the build, the proxy's (CMakeLists.txt passes it in).
inline constexpr wchar_t kLinkCheckVersion[] = TARNVALE_LINK_CHECK_VERSION;

}  // namespace link_check

#endif  // LINK_CHECK_VERSION_H_
