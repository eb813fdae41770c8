#ifndef TEST_SUPPORT_WINE_DETECTION_H_
#define TEST_SUPPORT_WINE_DETECTION_H_

// Where Wine and Windows differ, tests say so and check each.
namespace test_support {

bool RunningUnderWine();

}  // namespace test_support

#endif  // TEST_SUPPORT_WINE_DETECTION_H_
