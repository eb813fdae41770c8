#!/usr/bin/env bash
# Runs every test under Wine, in the build tree's own prefix, and leaves no Wine process behind.
set -uo pipefail
cd "$(dirname "$0")/.."
export WINEPREFIX="$PWD/build/wineprefix"
trap '/usr/lib/wine/wineserver64 -k 2>/dev/null || true' EXIT
ctest --preset mingw-wine "$@"
