#!/usr/bin/env bash
# Runs every test under Wine, in the build tree's own prefix, and leaves no Wine process behind.
#
#   scripts/test.sh [--quick] [--clang] [ctest options]
#     --quick: without the slow checks (ctest -LE slow), the reproducibility check of two more
#              builds
#     --clang: the clang build's tests (preset clang-wine, build-clang/), built first
set -uo pipefail
cd "$(dirname "$0")/.."
quick=()
preset=mingw-wine
build=build
while (($#)); do
  case "$1" in
    --quick) quick=(-LE slow) ;;
    --clang) preset=clang-wine build=build-clang ;;
    *) break ;;
  esac
  shift
done
if [[ $preset == clang-wine ]]; then
  { cmake --preset clang-wine >/dev/null &&
    cmake --build --preset clang-wine --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"; } || exit 1
fi
if [[ ! -f $build/wine_env.sh ]]; then
  echo "$build/ is not configured: run scripts/setup.sh, or cmake --preset $preset" >&2
  exit 1
fi
. "$build/wine_env.sh"
wine_use_prefix "$TARNVALE_WINE_PREFIX"
wine_stop_on_exit
# In the background, so that an interruption ends it at once (see wine_stop_on_exit).
ctest --preset "$preset" "${quick[@]}" "$@" &
ctest_pid=$!
wine_stop_on_exit "$ctest_pid"
wait "$ctest_pid"
