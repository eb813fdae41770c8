# nlohmann/json (header-only), with which the tests read the link check's JSON, from the first of
# three places that has it:
#  1. a folder holding nlohmann/json.hpp, NLOHMANN_JSON_INCLUDE_DIR: on Linux by default
#     Debian's nlohmann-json3-dev (/usr/include), so that a Debian build needs no network;
#  2. an installed one that find_package(nlohmann_json CONFIG) finds: vcpkg's (`vcpkg install
#     nlohmann-json:x64-windows-static`), or one under CMAKE_PREFIX_PATH;
#  3. the pinned release, through FetchContent: downloaded once into the build tree, or taken
#     from TARNVALE_NLOHMANN_JSON_ARCHIVE (a copy of it), its SHA-256 checked either way.
# Each gives the target nlohmann_json::nlohmann_json; when none has it, configuring stops with
# one error that names the three.
include_guard(GLOBAL)

# The release Debian 12 ships.
set(_tarnvale_json_version 3.11.2)
set(_tarnvale_json_url
    https://github.com/nlohmann/json/releases/download/v${_tarnvale_json_version}/json.tar.xz)
set(_tarnvale_json_sha256 8c4b26bf4b422252e13f332bc5e388ec0ab5c3443d24399acb675e68278d341f)

set(_tarnvale_default_json_include)
if(CMAKE_HOST_UNIX)
  set(_tarnvale_default_json_include /usr/include)
endif()
set(NLOHMANN_JSON_INCLUDE_DIR "${_tarnvale_default_json_include}" CACHE PATH
    "A folder holding nlohmann/json.hpp")
set(TARNVALE_NLOHMANN_JSON_ARCHIVE "" CACHE FILEPATH
    "A copy of ${_tarnvale_json_url}, for builds without network")

if(NLOHMANN_JSON_INCLUDE_DIR AND EXISTS ${NLOHMANN_JSON_INCLUDE_DIR}/nlohmann/json.hpp)
  # That folder may be the host's /usr/include, whose C library a Windows compiler must never
  # see: the tests include a folder of the build tree that holds nlohmann/ alone (a link to it,
  # or a copy where no link can be made).
  set(_folder ${CMAKE_BINARY_DIR}/_deps/nlohmann_json_include)
  file(REMOVE_RECURSE ${_folder})
  file(MAKE_DIRECTORY ${_folder})
  file(CREATE_LINK ${NLOHMANN_JSON_INCLUDE_DIR}/nlohmann ${_folder}/nlohmann SYMBOLIC
       COPY_ON_ERROR)
  add_library(tarnvale_nlohmann_json INTERFACE)
  target_include_directories(tarnvale_nlohmann_json SYSTEM INTERFACE ${_folder})
  add_library(nlohmann_json::nlohmann_json ALIAS tarnvale_nlohmann_json)
  return()
endif()

find_package(nlohmann_json 3.10 CONFIG QUIET)
if(nlohmann_json_FOUND)
  message(STATUS "nlohmann/json: the installed one in ${nlohmann_json_DIR}")
  return()
endif()

# The pinned release, downloaded here so that a failed download reaches the error below.
set(_failure)
if(TARNVALE_NLOHMANN_JSON_ARCHIVE)
  set(_archive ${TARNVALE_NLOHMANN_JSON_ARCHIVE})
  if(NOT EXISTS ${_archive})
    set(_failure "${_archive} does not exist")
  endif()
else()
  set(_archive ${CMAKE_BINARY_DIR}/_deps/nlohmann-json-${_tarnvale_json_version}.tar.xz)
  if(NOT EXISTS ${_archive})
    message(STATUS "nlohmann/json: downloading ${_tarnvale_json_url}")
    file(DOWNLOAD ${_tarnvale_json_url} ${_archive}.part STATUS _status TLS_VERIFY ON
         INACTIVITY_TIMEOUT 30)
    list(GET _status 0 _code)
    if(_code EQUAL 0)
      file(RENAME ${_archive}.part ${_archive})
    else()
      file(REMOVE ${_archive}.part)
      list(GET _status 1 _message)
      set(_failure "its download failed (${_message})")
    endif()
  endif()
endif()
if(EXISTS ${_archive})
  file(SHA256 ${_archive} _sha256)
  if(NOT _sha256 STREQUAL _tarnvale_json_sha256)
    set(_failure "${_archive} is not that release: its SHA-256 is ${_sha256}")
    if(NOT TARNVALE_NLOHMANN_JSON_ARCHIVE)
      file(REMOVE ${_archive})
    endif()
  endif()
endif()
if(_failure)
  message(FATAL_ERROR
    "nlohmann/json, which the tests need, was not found: NLOHMANN_JSON_INCLUDE_DIR "
    "(\"${NLOHMANN_JSON_INCLUDE_DIR}\") holds no nlohmann/json.hpp, find_package(nlohmann_json "
    "CONFIG) found none, and the pinned release could not be used: ${_failure}. Provide it in "
    "one of three ways:\n"
    "  1. a folder holding nlohmann/json.hpp: -DNLOHMANN_JSON_INCLUDE_DIR=<folder> (on Debian, "
    "`apt-get install nlohmann-json3-dev`, which scripts/setup.sh does);\n"
    "  2. an installed one: with vcpkg, `vcpkg install nlohmann-json:x64-windows-static`; else "
    "-DCMAKE_PREFIX_PATH=<its prefix>;\n"
    "  3. the pinned release, ${_tarnvale_json_url} (SHA-256 ${_tarnvale_json_sha256}): network "
    "access while configuring, or a copy of it given as -DTARNVALE_NLOHMANN_JSON_ARCHIVE=<file>.\n"
    "Or build without tests: -DTARNVALE_BUILD_TESTS=OFF -DTARNVALE_BUILD_BENCH=OFF.")
endif()

include(FetchContent)
if(POLICY CMP0135)
  cmake_policy(SET CMP0135 NEW)  # Extracted files dated when extracted, so rebuilds follow them.
endif()
FetchContent_Declare(nlohmann_json URL ${_archive} URL_HASH SHA256=${_tarnvale_json_sha256})
FetchContent_MakeAvailable(nlohmann_json)
message(STATUS "nlohmann/json: release ${_tarnvale_json_version} from ${_archive}")
