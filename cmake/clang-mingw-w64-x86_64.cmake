# Cross-compiles 64-bit Windows binaries with Debian's clang and lld on the mingw-w64 sysroot:
# the same headers, import libraries, C runtime (msvcrt.dll) and libstdc++ as
# cmake/mingw-w64-x86_64.cmake, another compiler and linker. The shipped exe is the GCC build's.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(_mingw_prefix x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES clang-14 clang REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES clang++-14 clang++ REQUIRED)
set(CMAKE_C_COMPILER_TARGET ${_mingw_prefix})
set(CMAKE_CXX_COMPILER_TARGET ${_mingw_prefix})
find_program(CMAKE_RC_COMPILER NAMES ${_mingw_prefix}-windres REQUIRED)
# An archiver that writes a symbol index of COFF objects (the host's GNU ar would not).
find_program(CMAKE_AR NAMES llvm-ar-14 llvm-ar ${_mingw_prefix}-ar REQUIRED)
find_program(CMAKE_RANLIB NAMES llvm-ranlib-14 llvm-ranlib ${_mingw_prefix}-ranlib REQUIRED)
set(CMAKE_SYSROOT /usr/${_mingw_prefix})

# clang finds the sysroot's headers and libraries, but not Debian's layout of mingw-w64's GCC,
# which holds libstdc++ and libgcc: they are taken from the posix-thread GCC (GoogleTest needs
# std::mutex), as the GCC build takes them.
find_program(_tarnvale_mingw_gxx NAMES ${_mingw_prefix}-g++-posix REQUIRED)
execute_process(COMMAND ${_tarnvale_mingw_gxx} -print-libgcc-file-name
                OUTPUT_VARIABLE _gcc_library OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
cmake_path(GET _gcc_library PARENT_PATH _gcc_dir)
set(_libstdcxx ${_gcc_dir}/include/c++)
if(NOT EXISTS ${_libstdcxx}/string)
  message(FATAL_ERROR "libstdc++'s headers are not in ${_libstdcxx}")
endif()
set(CMAKE_CXX_FLAGS_INIT
    "-isystem ${_libstdcxx} -isystem ${_libstdcxx}/${_mingw_prefix} -isystem ${_libstdcxx}/backward")
# lld, GCC's libraries, and winpthreads, which libstdc++'s posix thread model calls (GCC's driver
# adds it itself). lld takes an archive's symbols wherever it comes on the line.
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-fuse-ld=lld -L${_gcc_dir} -lpthread")
endforeach()

set(CMAKE_FIND_ROOT_PATH /usr/${_mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
