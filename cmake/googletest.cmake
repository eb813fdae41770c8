# GoogleTest and its gmock (the tests' matchers), from the first of three places that has them:
#  1. a source tree, GTEST_SOURCE_DIR: on Linux by default Debian's googletest package
#     (/usr/src/googletest), so that a Debian build needs no network;
#  2. an installed GoogleTest that find_package(GTest CONFIG) finds, built with the static
#     runtime as everything here is: vcpkg's with the triplet x64-windows-static, or one under
#     CMAKE_PREFIX_PATH;
#  3. the pinned release, through FetchContent: downloaded once into the build tree, or taken
#     from TARNVALE_GTEST_ARCHIVE (a copy of it), its SHA-256 checked either way.
# When none has it, configuring stops with one error that names the three. A tree built from
# source keeps its own flags and shares only the static runtime.
include_guard(GLOBAL)

# The release Debian 12 ships, so that every build tests against the same GoogleTest.
set(_tarnvale_gtest_version 1.12.1)
set(_tarnvale_gtest_url
    https://github.com/google/googletest/archive/refs/tags/release-${_tarnvale_gtest_version}.tar.gz)
set(_tarnvale_gtest_sha256 81964fe578e9bd7c94dfdb09c8e4d6e6759e19967e397dbea48d1c10e45d0df2)

set(_tarnvale_default_gtest_source)
if(CMAKE_HOST_UNIX)
  set(_tarnvale_default_gtest_source /usr/src/googletest)
endif()
set(GTEST_SOURCE_DIR "${_tarnvale_default_gtest_source}" CACHE PATH "GoogleTest source tree")
set(TARNVALE_GTEST_ARCHIVE "" CACHE FILEPATH
    "A copy of ${_tarnvale_gtest_url}, for builds without network")

# vcpkg's default Windows triplet, x64-windows, builds against the DLL runtime: linking that
# GoogleTest into these static-runtime programs fails (LNK2038, RuntimeLibrary mismatch).
if(MSVC AND DEFINED VCPKG_TARGET_TRIPLET AND NOT VCPKG_TARGET_TRIPLET MATCHES "-static$")
  message(FATAL_ERROR "vcpkg's triplet ${VCPKG_TARGET_TRIPLET} links the DLL runtime; this build "
                      "links the static one throughout: use -DVCPKG_TARGET_TRIPLET=x64-windows-static "
                      "(the msvc preset sets it) and `vcpkg install gtest:x64-windows-static`.")
endif()

# GoogleTest's own CMake code asks for a CMake too old to choose the runtime from
# CMAKE_MSVC_RUNTIME_LIBRARY (policy CMP0091): set it, so that its tree links the static runtime
# in every configuration, as the project's targets do.
set(CMAKE_POLICY_DEFAULT_CMP0091 NEW)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)

if(GTEST_SOURCE_DIR AND EXISTS ${GTEST_SOURCE_DIR}/CMakeLists.txt)
  add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  return()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/pinned_archive.cmake)
tarnvale_find_or_fetch(GoogleTest CONFIG GTest FOUND_CONFIG _gtest_installed
  CONTENT googletest VERSION ${_tarnvale_gtest_version}
  URL ${_tarnvale_gtest_url} SHA256 ${_tarnvale_gtest_sha256}
  FILE googletest-release-${_tarnvale_gtest_version}.tar.gz ARCHIVE_VARIABLE TARNVALE_GTEST_ARCHIVE
  NEEDED_BY "the tests and the benchmark"
  SEARCHED "GTEST_SOURCE_DIR (\"${GTEST_SOURCE_DIR}\") holds no source tree, find_package(GTest CONFIG) found none"
  FIRST_WAY "a GoogleTest source tree: -DGTEST_SOURCE_DIR=<folder> (a checkout of release ${_tarnvale_gtest_version}, or Debian's googletest package, /usr/src/googletest)"
  SECOND_WAY "an installed GoogleTest built with the static runtime: with vcpkg, `vcpkg install gtest:x64-windows-static` and -DCMAKE_TOOLCHAIN_FILE=<vcpkg>/scripts/buildsystems/vcpkg.cmake -DVCPKG_TARGET_TRIPLET=x64-windows-static; else -DCMAKE_PREFIX_PATH=<its prefix>")
if(_gtest_installed)
  add_library(gtest ALIAS GTest::gtest)
  add_library(gtest_main ALIAS GTest::gtest_main)
  add_library(gmock ALIAS GTest::gmock)
endif()
