#ifndef LINK_CHECK_START_CONTEXT_H_
#define LINK_CHECK_START_CONTEXT_H_

namespace link_check {

// How the program was started, for the choice between the console report and the players'
// window (player_window.h).

// True when nobody at a console started it: its console holds only itself (Explorer's
// double-click gives a console program one of its own) or it has none at all, and its standard
// output goes to no file or pipe (a script that reads the report redirects it, whatever console it
// has).
bool StartedOutsideAConsole();

// True when the process's window station is interactive (WSF_VISIBLE): its windows can be seen
// and clicked. A service's, or a session's with no interactive window station, is not.
bool HasInteractiveDesktop();

}  // namespace link_check

#endif  // LINK_CHECK_START_CONTEXT_H_
