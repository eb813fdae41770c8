#!/bin/sh
# prefix.sh init|stop WINE_ENV
# The tests' Wine prefix (TARNVALE_WINE_PREFIX in WINE_ENV, build/wine_env.sh), as a CTest fixture.
# init: creates or refreshes it and keeps its server running for the whole run. What an
#       interrupted test run left of its installation is removed: the prefix is the build's own,
#       so everything in it is the tests'.
# stop: ends every Wine process of that prefix, so none outlives the test run.
set -eu
action=$1
. "$2"
wine_use_prefix "$TARNVALE_WINE_PREFIX"
wine=wine_run
case "$action" in
  init)
    wine_start_prefix
    for key in 'HKLM\SOFTWARE\Tarnvale' 'HKLM\SOFTWARE\Classes\tarnvale' \
               'HKLM\SOFTWARE\Tarnvale Launcher Proxy'; do
      for view in 32 64; do
        "$wine" reg delete "$key" /reg:$view /f </dev/null >/dev/null 2>&1 || true
      done
    done
    for key in 'HKCU\Software\Classes\tarnvale' \
               'HKCU\Software\Microsoft\Windows\Shell\Associations\UrlAssociations\tarnvale'; do
      "$wine" reg delete "$key" /f </dev/null >/dev/null 2>&1 || true
    done
    "$wine" cmd /c rd /s /q 'C:\Program Files (x86)\tarnvale' '%LOCALAPPDATA%\tarnvale' \
      '%TEMP%\tarnvale tests' </dev/null >/dev/null 2>&1 || true
    ;;
  stop)
    wine_stop_prefix
    ;;
esac
