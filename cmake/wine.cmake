# The Wine that runs the tests, the demo and the benchmark when cross-compiling on Linux. CMake
# finds it once, here; build/wine_env.sh, which every Wine-running script and test sources, is
# written from what it found. Point TARNVALE_WINE64 and TARNVALE_WINESERVER at another Wine in
# the cache and the scripts use that one too.
include_guard(GLOBAL)

if(NOT (CMAKE_CROSSCOMPILING AND CMAKE_HOST_UNIX))
  return()
endif()

# Debian installs the loader and the server in /usr/lib/wine, off the PATH.
find_program(TARNVALE_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH REQUIRED)
find_program(TARNVALE_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine REQUIRED)
# The tests' own prefix; the demo and the benchmark have theirs (scripts/).
set(TARNVALE_WINE_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(TARNVALE_WINE_ENV ${CMAKE_BINARY_DIR}/wine_env.sh)

# Single-quoted for the shell, whatever the path holds.
function(tarnvale_shell_quote out value)
  string(REPLACE "'" "'\\''" value "${value}")
  set(${out} "'${value}'" PARENT_SCOPE)
endfunction()
tarnvale_shell_quote(TARNVALE_WINE64_QUOTED "${TARNVALE_WINE64}")
tarnvale_shell_quote(TARNVALE_WINESERVER_QUOTED "${TARNVALE_WINESERVER}")
tarnvale_shell_quote(TARNVALE_WINE_PREFIX_QUOTED "${TARNVALE_WINE_PREFIX}")
tarnvale_shell_quote(TARNVALE_WINE_ENV_QUOTED "${TARNVALE_WINE_ENV}")

configure_file(${PROJECT_SOURCE_DIR}/scripts/wine/wine_env.sh.in ${TARNVALE_WINE_ENV} @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/scripts/wine/run_in_prefix.sh.in
               ${CMAKE_BINARY_DIR}/run_in_prefix.sh @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)
