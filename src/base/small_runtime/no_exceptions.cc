// The program throws and catches nothing, and is built without exception support. The few
// places where the standard library would throw (an exhausted heap, an impossible string
// length) end the process at once instead, as an uncaught exception would, without linking the
// unwinder, the exception allocator and their thread support.
#include <cstdlib>  // Also defines __GLIBCXX__ when the library is libstdc++.
#include <new>

void* operator new(std::size_t size) {
  if (void* memory = std::malloc(size != 0 ? size : 1)) return memory;
  std::abort();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

#if defined(__GLIBCXX__)
// NOLINTBEGIN(bugprone-reserved-identifier,readability-identifier-naming): libstdc++'s own
// names, which these definitions replace.
namespace std {

void __throw_bad_alloc() { std::abort(); }
void __throw_bad_array_new_length() { std::abort(); }
void __throw_length_error(const char*) { std::abort(); }
void __throw_logic_error(const char*) { std::abort(); }

}  // namespace std

namespace __gnu_cxx {

// The default handler names the active exception, which links in the symbol demangler.
void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
// NOLINTEND(bugprone-reserved-identifier,readability-identifier-naming)
#endif
