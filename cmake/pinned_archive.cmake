# tarnvale_find_or_fetch(<name> CONFIG <package> [<version>] FOUND_CONFIG <variable>
#                        CONTENT <FetchContent name> VERSION <version> URL <url> SHA256 <hash>
#                        FILE <archive's file name> ARCHIVE_VARIABLE <cache variable>
#                        NEEDED_BY <text> SEARCHED <text> FIRST_WAY <text> SECOND_WAY <text>)
#
# The second and third of the three places a third-party package of the tests comes from
# (googletest.cmake, nlohmann_json.cmake), once the first, a folder of the machine's, had none:
#  2. an installed one that find_package(<package> [<version>] CONFIG) finds; <FOUND_CONFIG> is
#     set to TRUE then, so that the caller can name its targets as the project does;
#  3. the pinned release: downloaded once into the build tree (_deps/<FILE>), or taken from the
#     file <ARCHIVE_VARIABLE> names (a copy of it, for builds without network), its SHA-256
#     checked either way, then made available by FetchContent under <CONTENT>. Downloaded here
#     rather than by FetchContent, so that a failed download reaches one error instead of ending
#     the configure run in the middle of a sub-build.
# When neither has it, configuring stops with one error that names the three ways: SEARCHED says
# what the first two looked at, FIRST_WAY and SECOND_WAY how to provide each of them, NEEDED_BY
# what needs the package.
include_guard(GLOBAL)
include(FetchContent)

function(tarnvale_find_or_fetch name)
  cmake_parse_arguments(PARSE_ARGV 1 arg ""
    "FOUND_CONFIG;CONTENT;VERSION;URL;SHA256;FILE;ARCHIVE_VARIABLE;NEEDED_BY;SEARCHED;FIRST_WAY;SECOND_WAY"
    "CONFIG")
  set(${arg_FOUND_CONFIG} FALSE PARENT_SCOPE)
  list(GET arg_CONFIG 0 package)
  find_package(${arg_CONFIG} CONFIG QUIET)
  if(${package}_FOUND)
    message(STATUS "${name}: the installed one in ${${package}_DIR}")
    set(${arg_FOUND_CONFIG} TRUE PARENT_SCOPE)
    return()
  endif()

  set(copy "${${arg_ARCHIVE_VARIABLE}}")
  set(failure)
  if(copy)
    set(archive ${copy})
    if(NOT EXISTS ${archive})
      set(failure "${archive} does not exist")
    endif()
  else()
    set(archive ${CMAKE_BINARY_DIR}/_deps/${arg_FILE})
    if(NOT EXISTS ${archive})
      message(STATUS "${name}: downloading ${arg_URL}")
      file(DOWNLOAD ${arg_URL} ${archive}.part STATUS status TLS_VERIFY ON INACTIVITY_TIMEOUT 30)
      list(GET status 0 code)
      if(code EQUAL 0)
        file(RENAME ${archive}.part ${archive})
      else()
        file(REMOVE ${archive}.part)
        list(GET status 1 status_message)
        set(failure "its download failed (${status_message})")
      endif()
    endif()
  endif()
  if(EXISTS ${archive})
    file(SHA256 ${archive} sha256)
    if(NOT sha256 STREQUAL arg_SHA256)
      set(failure "${archive} is not that release: its SHA-256 is ${sha256}")
      if(NOT copy)
        file(REMOVE ${archive})
      endif()
    endif()
  endif()
  if(failure)
    message(FATAL_ERROR
      "${name}, which ${arg_NEEDED_BY} need, was not found: ${arg_SEARCHED}, and the pinned "
      "release could not be used: ${failure}. Provide it in one of three ways:\n"
      "  1. ${arg_FIRST_WAY};\n"
      "  2. ${arg_SECOND_WAY};\n"
      "  3. the pinned release, ${arg_URL} (SHA-256 ${arg_SHA256}): network access while "
      "configuring, or a copy of it given as -D${arg_ARCHIVE_VARIABLE}=<file>.\n"
      "Or build without tests and benchmark: -DTARNVALE_BUILD_TESTS=OFF "
      "-DTARNVALE_BUILD_BENCH=OFF.")
  endif()

  if(POLICY CMP0135)
    cmake_policy(SET CMP0135 NEW)  # Extracted files dated when extracted, so rebuilds follow them.
  endif()
  FetchContent_Declare(${arg_CONTENT} URL ${archive} URL_HASH SHA256=${arg_SHA256})
  FetchContent_MakeAvailable(${arg_CONTENT})
  message(STATUS "${name}: release ${arg_VERSION} from ${archive}")
endfunction()
