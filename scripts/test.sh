#!/usr/bin/env bash
# Runs every test under Wine, in the build tree's own prefix, and leaves no Wine process behind.
#
#   scripts/test.sh [--quick] [--clang] [ctest options]
#     --quick: without the slow checks (ctest -LE slow), the reproducibility check of two more
#              builds
#     --clang: the clang build's tests (preset clang-wine, build-clang/), built first
#   Tests run in parallel (up to six at once) unless a -j option or CTEST_PARALLEL_LEVEL says.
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
# Tests in parallel, one per core up to six, unless told (-j N): each installer check boots
# prefixes of its own, and the tests that change machine-wide state take the machine_state lock,
# so they still run one at a time.
jobs=()
if [[ " $* " != *" -j"* && " $* " != *" --parallel"* && -z ${CTEST_PARALLEL_LEVEL:-} ]]; then
  cores=$(nproc)
  jobs=(-j "$((cores < 6 ? cores : 6))")
fi
# In the background, so that an interruption ends it at once (see wine_stop_on_exit).
ctest --preset "$preset" "${quick[@]}" "${jobs[@]}" "$@" &
ctest_pid=$!
wine_stop_on_exit "$ctest_pid"
wait "$ctest_pid"
