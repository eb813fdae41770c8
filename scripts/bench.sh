#!/usr/bin/env bash
# Prints how long the proxy takes to hand a deep link to the launcher, against two floors built
# alike, and which DLLs each of them loads. Figures only: nothing here fails on timing.
#
#   scripts/bench.sh [--short]      --short: 3 runs of each, only to keep the benchmark working
#
# Everything runs under Wine in the benchmark's own prefix, build/bench-prefix, never ~/.wine,
# and no Wine process outlives the script.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=()
case "${1:-}" in
  "") ;;
  --short) runs=(--short) ;;
  *) echo "usage: scripts/bench.sh [--short]" >&2; exit 2 ;;
esac

if ! grep -qs '^TARNVALE_BUILD_BENCH:BOOL=ON' build/CMakeCache.txt; then
  cmake --preset mingw-wine -DTARNVALE_BUILD_BENCH=ON >/dev/null
fi
cmake --build --preset mingw-wine --target launch_benchmark >/dev/null

bin="$PWD/build/bin"
export WINEPREFIX="$PWD/build/bench-prefix" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
trap '"$wineserver" -k 2>/dev/null; "$wineserver" -w 2>/dev/null || true' EXIT

# One persistent server, and Wine's background services started here with no terminal: a
# service started later by a measured program would hold this script's pipes open.
mkdir -p "$WINEPREFIX"
"$wineserver" -p </dev/null >/dev/null 2>&1
"$wine" wineboot --init </dev/null >/dev/null 2>&1

"$wine" "$bin/launch_benchmark.exe" "${runs[@]}" </dev/null

# One launch of each program with the loader traced. Every line carries its process id; the
# driver prints the id of each program it starts, so the launcher's own loads are left out.
trace="$WINEPREFIX/loaddll.log"
ids="$WINEPREFIX/loaddll-ids.txt"
WINEDEBUG=+timestamp,+pid,+loaddll "$wine" "$bin/launch_benchmark.exe" --trace-loads \
  </dev/null 2>"$trace" | tr -d '\r' >"$ids"

# Prints "offset path (builtin|native)" for each DLL process $1 loaded, first load only; the
# offset is from its first line, in ms (the trace's resolution).
loaded_dlls() {
  awk -F: -v pid="$1" '$2 == pid && / Loaded L"/ {
    if (t0 == "") t0 = $1
    path = $0; sub(/.* Loaded L"/, "", path)
    kind = path; sub(/.*: /, "", kind); sub(/".*/, "", path); gsub(/[\\][\\]/, "\\", path)
    if (!seen[tolower(path)]++) printf "%+5.0f ms  %s (%s)\n", ($1 - t0) * 1000, path, kind
  }' "$trace"
}

echo
echo "== 4. DLLs each program loads under Wine: one traced launch each, in load order, with the"
echo "   time each was mapped, counted from the program's own image (rough: a single run)"
while read -r pid label; do
  list="$WINEPREFIX/loaddll-${label// /-}.txt"
  loaded_dlls "$pid" >"$list"
  echo "$label:"
  sed 's/^/  /' "$list"
done <"$ids"

# File names only, in lower case, to compare what two programs loaded.
dll_names() { sed 's/.*\\\(.*\) (.*/\1/' "$WINEPREFIX/loaddll-$1.txt" | tr 'A-Z' 'a-z' | sort; }
extra=$(comm -23 <(dll_names proxy) <(dll_names platform-floor) |
        grep -vx 'tarnvalelauncherproxy.exe' | tr '\n' ' ' || true)
echo "Loaded by the proxy and not by the platform floor: ${extra:-nothing}"
