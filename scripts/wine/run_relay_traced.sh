#!/bin/sh
# run_relay_traced.sh WINE_ENV FUNCTION TEST_EXE
# Runs TEST_EXE in the tests' Wine prefix (WINE_ENV is build/wine_env.sh) with Wine's relay trace
# of FUNCTION (dll.Function, such as user32.AllowSetForegroundWindow) and its process trace on, in
# TEST_EXE and in every program it starts. TEST_EXE reads the trace itself, from the Windows path
# in TARNVALE_TEST_RELAY_TRACE, and passes or fails. Only FUNCTION is relayed: the prefix's
# HKCU\Software\Wine\Debug RelayInclude names it for the run and is removed afterwards.
set -eu
function=$2
test_exe=$3
. "$1"
wine_use_prefix "$TARNVALE_WINE_PREFIX"
trace="$WINEPREFIX/relay.trace"
debug_key='HKCU\Software\Wine\Debug'
wine_run reg add "$debug_key" /v RelayInclude /t REG_SZ /d "$function" /f \
  </dev/null >/dev/null 2>&1
trap 'wine_run reg delete "$debug_key" /v RelayInclude /f </dev/null >/dev/null 2>&1 || true' EXIT
# The prefix's drive Z: is the root of the Linux file system.
TARNVALE_TEST_RELAY_TRACE="Z:$(printf '%s' "$trace" | tr / '\\')"
export TARNVALE_TEST_RELAY_TRACE
WINEDEBUG=+pid,+relay,+process wine_run "$test_exe" </dev/null 2>"$trace"
