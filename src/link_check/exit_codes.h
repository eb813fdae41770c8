#ifndef LINK_CHECK_EXIT_CODES_H_
#define LINK_CHECK_EXIT_CODES_H_

namespace link_check {

inline constexpr int kExitNothingWrong = 0;
inline constexpr int kExitProblemFound = 1;
inline constexpr int kExitBadCommandLine = 2;

}  // namespace link_check

#endif  // LINK_CHECK_EXIT_CODES_H_
