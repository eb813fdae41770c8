#!/bin/sh
# prefix.sh init|stop PREFIX WINE64 WINESERVER
# init: creates the private Wine prefix once (a 64-bit prefix boots in a few seconds, headless)
#       and keeps its server running.
# stop: ends every Wine process of that prefix, so none outlives the test run.
set -eu
action=$1 prefix=$2 wine64=$3 wineserver=$4
export WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
case "$action" in
  init)
    if [ ! -f "$prefix/system.reg" ]; then
      mkdir -p "$prefix"
      "$wine64" wineboot --init >/dev/null 2>&1
    fi
    "$wineserver" -w
    # One server for the whole run instead of one per test program; "stop" ends it.
    "$wineserver" -p
    ;;
  stop)
    "$wineserver" -k 2>/dev/null || true
    ;;
esac
