#!/bin/sh
# check_success_path_loads.sh WINE_ENV TEST_EXE
# Runs TEST_EXE, which makes one successful run of the proxy, in the tests' Wine prefix (WINE_ENV
# is build/wine_env.sh) with Wine's loader and process traces on, then lists the DLLs the proxy
# mapped before it called CreateProcessW for the launcher. Fails when the shell or the windowing
# libraries (shell32, shlwapi, user32, gdi32) are among them, or when the run or the launch cannot
# be found in the trace.
set -eu
test_exe=$2
. "$1"
wine_use_prefix "$TARNVALE_WINE_PREFIX"
trace="$WINEPREFIX/success_path_loads.trace"
export WINEDEBUG=+pid,+loaddll,+process TARNVALE_TEST_LOADER_TRACED=1

status=0
wine_run "$test_exe" 2>"$trace" || status=$?
if [ "$status" -ne 0 ]; then
  echo "the traced run failed (exit $status)"
  exit 1
fi

# Lines look like: 0118:011c:trace:loaddll:build_module Loaded L"C:\\...\\x.dll" at ...: builtin
# The proxy is the process that maps TarnvaleLauncherProxy.exe; its lines are read up to its
# CreateProcessInternalW call for the launcher.
awk -F: '
  / Loaded L"/ && /TarnvaleLauncherProxy\.exe"/ && proxy == "" { proxy = $1 }
  proxy != "" && $1 == proxy && /trace:process:CreateProcessInternalW app L".*TarnvaleLauncher\.exe"/ {
    launched = 1
    exit
  }
  proxy != "" && $1 == proxy && / Loaded L"/ {
    path = $0; sub(/.* Loaded L"/, "", path); sub(/".*/, "", path); gsub(/[\\][\\]/, "\\", path)
    name = tolower(path); sub(/.*\\/, "", name)
    printf "  %s\n", path
    if (name ~ /^(shell32|shlwapi|user32|gdi32)\.dll$/) bad = bad " " name
  }
  END {
    if (proxy == "") { print "no run of the proxy in the trace"; exit 1 }
    if (!launched) { print "the proxy never started the launcher"; exit 1 }
    if (bad != "") { print "mapped before the launcher started:" bad; exit 1 }
    print "nothing of the shell or the windowing libraries before the launcher started"
  }' "$trace"
