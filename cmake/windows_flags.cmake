# Flags of every program and library this project builds: a Unicode Windows 10+ build with the C
# and C++ runtimes linked in, so the binaries import only Windows' own DLLs, and no build path or
# time stamp in them. They are the usage requirements of one interface target, which every target
# of the project links through the helpers of cmake/tarnvale_targets.cmake, not options of whole
# directories: a third-party tree built beside ours, GoogleTest, keeps its own flags.
include_guard(GLOBAL)

# Every target, GoogleTest's too, links the same C runtime: a variable, not a usage requirement.
set(CMAKE_MSVC_RUNTIME_LIBRARY "MultiThreaded$<$<CONFIG:Debug>:Debug>")

add_library(tarnvale_windows_flags INTERFACE)
target_compile_definitions(tarnvale_windows_flags INTERFACE
  UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0A00 WINVER=0x0A00 PSAPI_VERSION=2)

if(MSVC)
  # Control Flow Guard needs both the compiler's call checks and the linker's table.
  target_compile_options(tarnvale_windows_flags INTERFACE
    $<$<COMPILE_LANGUAGE:C,CXX>:/W4> $<$<COMPILE_LANGUAGE:C,CXX>:/utf-8>
    $<$<COMPILE_LANGUAGE:C,CXX>:/guard:cf>)
  target_link_options(tarnvale_windows_flags INTERFACE /Brepro /MANIFEST:NO /guard:cf)
else()
  # Stack canaries in functions with arrays or addresses of locals. The proxy brings its own guard
  # (src/base/small_runtime/stack_guard.cc); other programs link libssp's (-static).
  set(_tarnvale_canaries "$<NOT:$<BOOL:$<TARGET_PROPERTY:TARNVALE_NO_STACK_PROTECTOR>>>")
  target_compile_options(tarnvale_windows_flags INTERFACE
    "$<$<AND:$<COMPILE_LANGUAGE:C,CXX>,${_tarnvale_canaries}>:-fstack-protector-strong>"
    "$<$<COMPILE_LANGUAGE:C,CXX>:-Wall;-Wextra>"
    "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=>"
    "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_BINARY_DIR}/=>")
  # The loader's hardening bits (ASLR, with 64-bit entropy where the image is 64-bit, DEP,
  # terminal-server aware) and a Vista-or-later subsystem and OS version, as Microsoft's linker
  # sets them by default.
  target_link_options(tarnvale_windows_flags INTERFACE
    $<${_tarnvale_canaries}:-fstack-protector-strong> -static -Wl,--no-insert-timestamp
    -Wl,--dynamicbase -Wl,--nxcompat -Wl,--tsaware
    -Wl,--major-subsystem-version,6 -Wl,--minor-subsystem-version,0
    -Wl,--major-os-version,6 -Wl,--minor-os-version,0)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    target_link_options(tarnvale_windows_flags INTERFACE -Wl,--high-entropy-va)
  endif()
endif()

# A program that links no C runtime has no stack canaries: their check lives in the runtime.
# A target's own options come before the usage requirements on its command lines, so it cannot
# undo one of those with an option of its own: the stack protector is left out through a property.
function(tarnvale_without_stack_protector target)
  set_target_properties(${target} PROPERTIES TARNVALE_NO_STACK_PROTECTOR ON)
  if(MSVC)
    target_compile_options(${target} PRIVATE /GS-)
  else()
    target_compile_options(${target} PRIVATE -fno-stack-protector)
  endif()
endfunction()

# What the shipped program's size rests on in mingw-w64 builds: a header included first in each of
# its sources, and no_exceptions.cc, which it links (src/base/small_runtime/).
cmake_path(SET _tarnvale_small_runtime_header NORMALIZE
           "${CMAKE_CURRENT_LIST_DIR}/../src/base/small_runtime/mingw_small_runtime.h")

# The shipped program: small, with no symbols, and no code the program never calls. Its options
# (no exception support among them) go only on the translation units of the programs built this
# way, never on a library that a program with exceptions, such as a GoogleTest one, links.
function(tarnvale_small_program target)
  if(NOT MSVC)
    target_compile_options(${target} PRIVATE -Os -ffunction-sections -fdata-sections
      $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions>
      $<$<COMPILE_LANGUAGE:CXX>:-include ${_tarnvale_small_runtime_header}>)
    target_compile_definitions(${target} PRIVATE __USE_MINGW_ANSI_STDIO=0)
    target_link_options(${target} PRIVATE -s -Wl,--gc-sections)
  else()
    # No exception support, as in the mingw-w64 build: the program throws and catches nothing.
    # /EHs-c- comes after CMake's default /EHsc and overrides it (cl notes that with D9025).
    target_compile_options(${target} PRIVATE /O1 /Gy $<$<COMPILE_LANGUAGE:CXX>:/EHs-c->)
    target_compile_definitions(${target} PRIVATE _HAS_EXCEPTIONS=0)
    target_link_options(${target} PRIVATE /OPT:REF /OPT:ICF)
  endif()
endfunction()
