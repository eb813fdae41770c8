#ifndef TEST_SUPPORT_WINE_DETECTION_H_
#define TEST_SUPPORT_WINE_DETECTION_H_

#include "link_check/scheme_facts.h"

// Where Wine and Windows differ, tests say so and check each. The probe is the link check's,
// which reports Wine's shell too.
namespace test_support {

using link_check::RunningUnderWine;

}  // namespace test_support

#endif  // TEST_SUPPORT_WINE_DETECTION_H_
