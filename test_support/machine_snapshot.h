#ifndef TEST_SUPPORT_MACHINE_SNAPSHOT_H_
#define TEST_SUPPORT_MACHINE_SNAPSHOT_H_

#include <string>
#include <vector>

#include "test_support/machine_state.h"

namespace test_support {

// A picture of |items| as text, one line per thing: every key below each registry item with its
// values (name, type, bytes), every folder and file below each folder item (a file by size, last
// write time and, up to 1 MiB, its bytes); an item that does not exist shows as absent. Two
// snapshots are equal when nothing in them was created, changed or removed.
std::string TakeSnapshot(const std::vector<GuardedState>& items);

}  // namespace test_support

#endif  // TEST_SUPPORT_MACHINE_SNAPSHOT_H_
