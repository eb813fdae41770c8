#!/bin/sh
# check_success_path_loads.sh WINE_ENV TEST_EXE
# Runs TEST_EXE (one successful run of the proxy) in the tests' Wine prefix, WINE_ENV being
# build/wine_env.sh, with Wine's loader and process traces on, then lists the DLLs the proxy
# mapped before it called CreateProcessW for the launcher (loader_trace.awk reads the trace).
# Fails when the shell or the windowing libraries (shell32, shlwapi, user32, gdi32) are among
# them, or when the run or the launch cannot be found in the trace.
set -eu
test_exe=$2
parser="$(dirname "$0")/loader_trace.awk"
. "$1"
wine_use_prefix "$TARNVALE_WINE_PREFIX"
trace="$WINEPREFIX/success_path_loads.trace"
export WINEDEBUG=+timestamp,+pid,+loaddll,+process TARNVALE_TEST_LOADER_TRACED=1

status=0
wine_run "$test_exe" 2>"$trace" || status=$?
if [ "$status" -ne 0 ]; then
  echo "the traced run failed (exit $status)"
  exit 1
fi

# What the proxy mapped, up to the line that marks its start of the launcher.
proxy_loads() {
  awk -v image=TarnvaleLauncherProxy.exe ${1:+-v names=1} -f "$parser" "$trace"
}
if ! loads=$(proxy_loads); then
  echo "no run of the proxy in the trace"
  exit 1
fi
case "$loads" in
  *"-- starts the launcher"*) ;;
  *) echo "the proxy never started the launcher"; exit 1 ;;
esac
printf '%s\n' "$loads" | sed -n '/-- starts the launcher/q; s/^/  /p'
bad=$(proxy_loads names | sed '/^-- starts the launcher/q' |
      grep -E '^(shell32|shlwapi|user32|gdi32)\.dll$' | xargs || true)
if [ -n "$bad" ]; then
  echo "mapped before the launcher started: $bad"
  exit 1
fi
echo "nothing of the shell or the windowing libraries before the launcher started"
