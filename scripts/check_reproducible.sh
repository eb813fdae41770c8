#!/usr/bin/env bash
# Builds the committed proxy twice, from two source folders at different paths into two build
# folders, and checks that the two executables are byte-identical.
set -euo pipefail
cd "$(dirname "$0")/.."
git rev-parse --git-dir >/dev/null 2>&1 || { echo "not a git checkout: nothing to compare"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
built=()
for tree in "$work/a" "$work/a much longer source folder"; do
  mkdir -p "$tree/src"
  git archive HEAD | tar -x -C "$tree/src"
  cmake -S "$tree/src" -B "$tree/out" -DCMAKE_BUILD_TYPE=Release -DTARNVALE_BUILD_TESTS=OFF -DTARNVALE_BUILD_BENCH=OFF \
    -DCMAKE_TOOLCHAIN_FILE="$tree/src/cmake/mingw-w64-x86_64.cmake" >/dev/null
  cmake --build "$tree/out" --target TarnvaleLauncherProxy >/dev/null
  built+=("$tree/out/bin/TarnvaleLauncherProxy.exe")
done
sha256sum "${built[@]}" | sed "s|$work/||"
if cmp -s "${built[0]}" "${built[1]}"; then
  echo "reproducible: $(stat -c %s "${built[0]}") bytes, identical"
else
  echo "NOT reproducible: the two builds differ"
  cmp -l "${built[0]}" "${built[1]}" | head -20
  exit 1
fi
