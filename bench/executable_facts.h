#ifndef BENCH_EXECUTABLE_FACTS_H_
#define BENCH_EXECUTABLE_FACTS_H_

#include <string>
#include <vector>

// What a 64-bit executable's file says about its cost before it runs.
struct ExecutableFacts {
  size_t size_bytes = 0;
  std::vector<std::string> imported_dlls;  // From the import directory, in its order.
  std::vector<std::string> delay_loaded_dlls;
};

// False when the file cannot be read or is not a well-formed 64-bit image.
bool ReadExecutableFacts(const std::wstring& path, ExecutableFacts& facts);

#endif  // BENCH_EXECUTABLE_FACTS_H_
