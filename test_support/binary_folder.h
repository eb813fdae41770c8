#ifndef TEST_SUPPORT_BINARY_FOLDER_H_
#define TEST_SUPPORT_BINARY_FOLDER_H_

#include <string>

namespace test_support {

// The folder of the running program, ending with '\'. The build puts every binary there: the
// proxy, the tests, the benchmark and the programs of their installations.
std::wstring BinaryFolder();

}  // namespace test_support

#endif  // TEST_SUPPORT_BINARY_FOLDER_H_
