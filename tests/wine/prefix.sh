#!/bin/sh
# prefix.sh init|stop PREFIX WINE64 WINESERVER
# init: creates or refreshes the private Wine prefix (a 64-bit prefix boots in a few seconds,
#       headless) and keeps its server running.
# stop: ends every Wine process of that prefix, so none outlives the test run.
set -eu
action=$1 prefix=$2 wine64=$3 wineserver=$4
export WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
case "$action" in
  init)
    # One persistent server for the whole run, and Wine's background services started here with
    # no terminal: a service started by a test would hold CTest's output pipe open after it.
    mkdir -p "$prefix"
    "$wineserver" -p </dev/null >/dev/null 2>&1
    "$wine64" wineboot --init </dev/null >/dev/null 2>&1
    ;;
  stop)
    "$wineserver" -k 2>/dev/null || true
    ;;
esac
