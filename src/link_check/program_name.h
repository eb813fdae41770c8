#ifndef LINK_CHECK_PROGRAM_NAME_H_
#define LINK_CHECK_PROGRAM_NAME_H_

// The link check's name as people see it: its version resource and its window's title. A macro,
// so that the resource script can take it too.
#define LINK_CHECK_NAME "Tarnvale Link Check"

#endif  // LINK_CHECK_PROGRAM_NAME_H_
