#ifndef LINK_CHECK_PLAYER_MODE_H_
#define LINK_CHECK_PLAYER_MODE_H_

namespace link_check {

// The program as a player meets it, double-clicked (start_context.h): the check's verdict in the
// players' window, with Repair (what --repair does), Save report and Close. Where no window can be
// shown (no common controls 6, no interactive desktop), the text report goes to the console it
// was given, if any, and to the file Save report writes, and the program ends: nothing waits for
// a click that cannot come. Returns the exit code, as the console report's (exit_codes.h).
int RunForPlayer();

}  // namespace link_check

#endif  // LINK_CHECK_PLAYER_MODE_H_
