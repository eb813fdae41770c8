// The stack protector's guard value and failure routine for the mingw-w64 build of the program
// (-fstack-protector-strong; MSVC's /GS brings its own). GCC's libssp seeds the guard through a
// cryptographic service provider, which loads three more DLLs at every start; here it is mixed,
// as MSVC's runtime does when the loader has not set its cookie, from values that differ per
// process and per start: the clock, the performance counter, the process and thread ids and,
// with ASLR, the stack's address.
#include <windows.h>

#include <stdint.h>

extern "C" {

// NOLINTBEGIN(bugprone-reserved-identifier,readability-identifier-naming): the names the
// compiler's checks call.

uintptr_t __stack_chk_guard = static_cast<uintptr_t>(0x2B992DDFA232ull);

// A smashed frame ends the process at once, without running any handler, and Windows reports
// it as a stack-cookie failure.
__attribute__((noreturn)) void __stack_chk_fail() {
  __asm__ volatile("int $0x29" : : "c"(FAST_FAIL_STACK_COOKIE_CHECK_FAILURE) : "memory");
  __builtin_unreachable();
}

// NOLINTEND(bugprone-reserved-identifier,readability-identifier-naming)

}  // extern "C"

namespace {

// Runs before any function that checks its frame, as libssp's own set-up does; its own frame is
// not checked, since the guard changes under it.
__attribute__((constructor, no_stack_protector)) void SetUpStackGuard() {
  FILETIME now = {};
  ::GetSystemTimeAsFileTime(&now);
  LARGE_INTEGER counter = {};
  ::QueryPerformanceCounter(&counter);
  uintptr_t guard = (static_cast<uintptr_t>(now.dwHighDateTime) << 32) ^ now.dwLowDateTime;
  const uintptr_t ticks = static_cast<uintptr_t>(counter.QuadPart);
  guard ^= ticks << 16 ^ ticks;
  guard ^= static_cast<uintptr_t>(::GetCurrentProcessId()) << 40;
  guard ^= static_cast<uintptr_t>(::GetCurrentThreadId()) << 8;
  guard ^= ::GetTickCount64() << 24;
  guard ^= reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  // A zero low byte, the first in memory, stops a string copy from reproducing the guard.
  guard <<= 8;
  if (guard != 0) __stack_chk_guard = guard;
}

}  // namespace
