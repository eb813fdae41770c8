#!/usr/bin/env bash
# Prints how long the proxy takes to hand a deep link to the launcher, against three floors built
# alike and through the shell, and which DLLs each of them loads. Figures only: nothing here fails
# on timing.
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

"$wine" "$bin/launch_benchmark.exe" "${runs[@]}" </dev/null

# One launch of each program with the loader traced. Every line carries its process id; the
# driver prints the id of each program it starts, so the launcher's own loads are left out.
# +process marks the moment each program calls CreateProcessW for the launcher.
trace="$WINEPREFIX/loaddll.log"
ids="$WINEPREFIX/loaddll-ids.txt"
WINEDEBUG=+timestamp,+pid,+loaddll,+process "$wine" "$bin/launch_benchmark.exe" --trace-loads \
  </dev/null 2>"$trace" | tr -d '\r' >"$ids"

launcher_mark="-- starts the launcher"

# Prints "offset path (builtin|native)" for each DLL process $1 loaded, first load only, and the
# line "offset $launcher_mark" where it first calls CreateProcessW, which each of them calls for
# the launcher alone; the offset is from the load of its own image, in ms (the trace's
# resolution).
loaded_dlls() {
  awk -F: -v pid="$1" -v mark="$launcher_mark" '$2 == pid {
    if (t0 == "" && / Loaded L"/) t0 = $1
    if (t0 != "" && !started && /:CreateProcessInternalW app /) {
      started = 1; printf "%+5.0f ms  %s\n", ($1 - t0) * 1000, mark
    }
    if (!/ Loaded L"/) next
    path = $0; sub(/.* Loaded L"/, "", path)
    kind = path; sub(/.*: /, "", kind); sub(/".*/, "", path); gsub(/[\\][\\]/, "\\", path)
    if (!seen[tolower(path)]++) printf "%+5.0f ms  %s (%s)\n", ($1 - t0) * 1000, path, kind
  }' "$trace"
}

echo
echo "== 5. DLLs each program loads under Wine: one traced launch each, in load order, with the"
echo "   time each was mapped, counted from the program's own image (rough: a single run)"
while read -r pid label; do
  list="$WINEPREFIX/loaddll-${label// /-}.txt"
  loaded_dlls "$pid" >"$list"
  echo "$label:"
  sed 's/^/  /' "$list"
done <"$ids"

# The DLL file names program $1 (its label, blanks as dashes) loaded, in lower case, without its
# own image; with $2 = before, only those loaded before it started the launcher.
dll_names() {
  awk -v before="${2:-}" -v mark="$launcher_mark" \
    'index($0, mark) { if (before == "before") exit; next } { print }' \
    "$WINEPREFIX/loaddll-$1.txt" |
    sed 's/.*\\\(.*\) (.*/\1/' | tr 'A-Z' 'a-z' | grep -v '[.]exe$' | sort -u || true
}

# Compares what programs $1 and $2 loaded, all of it or ($3 = before) what each loaded before it
# started the launcher, and prints whether the lists are the same and what only one of them has.
compare_loaded_dlls() {
  local scope="" only_first only_second
  if [[ "${3:-}" == before ]]; then scope=" before starting the launcher"; fi
  only_first=$(comm -23 <(dll_names "${1// /-}" "${3:-}") <(dll_names "${2// /-}" "${3:-}") |
               xargs)
  only_second=$(comm -13 <(dll_names "${1// /-}" "${3:-}") <(dll_names "${2// /-}" "${3:-}") |
                xargs)
  if [[ -z "$only_first$only_second" ]]; then
    echo "DLLs the $1 and the $2 load$scope: the same"
  else
    echo "DLLs the $1 and the $2 load$scope differ: only the $1: ${only_first:-nothing};" \
         "only the $2: ${only_second:-nothing}"
  fi
}

compare_loaded_dlls proxy "platform floor"
compare_loaded_dlls proxy "lean floor" before
