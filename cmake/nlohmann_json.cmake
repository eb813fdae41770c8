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

include(${CMAKE_CURRENT_LIST_DIR}/pinned_archive.cmake)
tarnvale_find_or_fetch(nlohmann/json CONFIG nlohmann_json 3.10 FOUND_CONFIG _json_installed
  CONTENT nlohmann_json VERSION ${_tarnvale_json_version}
  URL ${_tarnvale_json_url} SHA256 ${_tarnvale_json_sha256}
  FILE nlohmann-json-${_tarnvale_json_version}.tar.xz
  ARCHIVE_VARIABLE TARNVALE_NLOHMANN_JSON_ARCHIVE
  NEEDED_BY "the tests"
  SEARCHED "NLOHMANN_JSON_INCLUDE_DIR (\"${NLOHMANN_JSON_INCLUDE_DIR}\") holds no nlohmann/json.hpp, find_package(nlohmann_json CONFIG) found none"
  FIRST_WAY "a folder holding nlohmann/json.hpp: -DNLOHMANN_JSON_INCLUDE_DIR=<folder> (on Debian, `apt-get install nlohmann-json3-dev`, which scripts/setup.sh does)"
  SECOND_WAY "an installed one: with vcpkg, `vcpkg install nlohmann-json:x64-windows-static`; else -DCMAKE_PREFIX_PATH=<its prefix>")
