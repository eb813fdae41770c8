#!/usr/bin/env bash
# Prints how long the proxy takes to hand a deep link to the launcher, against floors built alike
# that do the same work (docs/benchmark.md), and through the shell, and which DLLs each of them
# loads. Figures only: nothing here fails on timing.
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
cmake --build --preset mingw-wine --parallel "$(nproc)" --target launch_benchmark >/dev/null

bin="$PWD/build/bin"
. build/wine_env.sh
wine_use_prefix "$PWD/build/bench-prefix"
wine_stop_on_exit
wine_start_prefix
wine=wine_run

# The prefix is the benchmark's own: what an interrupted run left there is removed, or the
# machine-state guard would refuse to run (the state the guard lists, by the tests' own remover)
# and the installation's builder would not overwrite files it did not create (its folder).
wine_remove_leftovers "$bin/remove_leftover_state.exe" >/dev/null
"$wine" cmd /c rd /s /q '%TEMP%\tarnvale bench' </dev/null >/dev/null 2>&1 || true

"$wine" "$bin/launch_benchmark.exe" "${runs[@]}" </dev/null

# One launch of each program with the loader traced. The driver prints the id of each program it
# starts, so the launcher's own loads are left out; scripts/wine/loader_trace.awk reads the trace.
trace="$WINEPREFIX/loaddll.log"
ids="$WINEPREFIX/loaddll-ids.txt"
WINEDEBUG=+timestamp,+pid,+loaddll,+process "$wine" "$bin/launch_benchmark.exe" --trace-loads \
  </dev/null 2>"$trace" | tr -d '\r' >"$ids"

# loaded_dlls PID [names]: what process PID loaded (loader_trace.awk; names: file names only).
loaded_dlls() {
  awk -v pid="$1" -v names="${2:+1}" -f scripts/wine/loader_trace.awk "$trace" || true
}

echo
echo "== 5. DLLs each program loads under Wine: one traced launch each, in load order, with the"
echo "   time each was mapped, counted from the program's own image (rough: a single run)"
while read -r pid label; do
  echo "$label:"
  loaded_dlls "$pid" | sed 's/^/  /'
  loaded_dlls "$pid" names >"$WINEPREFIX/loaddll-${label// /-}.txt"
done <"$ids"

# The DLL file names program $1 (its label) loaded, without its own image; with $2 = before,
# only those loaded before it started the launcher.
dll_names() {
  awk -v before="${2:-}" '/^-- / { if (before == "before") exit; next } { print }' \
    "$WINEPREFIX/loaddll-${1// /-}.txt" | grep -v '[.]exe$' | sort -u || true
}

# Compares what programs $1 and $2 loaded, all of it or ($3 = before) what each loaded before it
# started the launcher, and prints whether the lists are the same and what only one of them has.
compare_loaded_dlls() {
  local scope="" only_first only_second
  if [[ "${3:-}" == before ]]; then scope=" before starting the launcher"; fi
  only_first=$(comm -23 <(dll_names "$1" "${3:-}") <(dll_names "$2" "${3:-}") | xargs)
  only_second=$(comm -13 <(dll_names "$1" "${3:-}") <(dll_names "$2" "${3:-}") | xargs)
  if [[ -z "$only_first$only_second" ]]; then
    echo "DLLs the $1 and the $2 load$scope: the same"
  else
    echo "DLLs the $1 and the $2 load$scope differ: only the $1: ${only_first:-nothing};" \
         "only the $2: ${only_second:-nothing}"
  fi
}

# Against the floor that does the same work: the same DLLs until the launcher starts; after it,
# the proxy maps user32 (and what it brings) to give the launcher the foreground.
compare_loaded_dlls proxy "lean floor" before
compare_loaded_dlls proxy "lean floor"
