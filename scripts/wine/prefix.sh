#!/bin/sh
# prefix.sh init WINE_ENV REMOVER_EXE [PREFIX] | prefix.sh stop WINE_ENV [PREFIX]
# The tests' Wine prefix (TARNVALE_WINE_PREFIX in WINE_ENV, build/wine_env.sh, unless PREFIX names
# another, such as the kit tests'), as a CTest fixture.
# init: creates or refreshes it and keeps its server running for the whole run. What an
#       interrupted test run left of its installation is removed by REMOVER_EXE
#       (remove_leftover_state.exe), which removes exactly the state the installation tests
#       create: the prefix is the build's own, so all of it is the tests'.
# stop: ends every Wine process of that prefix, so none outlives the test run.
set -eu
action=$1
. "$2"
if [ "$action" = init ]; then
  wine_use_prefix "${4:-$TARNVALE_WINE_PREFIX}"
else
  wine_use_prefix "${3:-$TARNVALE_WINE_PREFIX}"
fi
case "$action" in
  init)
    wine_start_prefix
    wine_remove_leftovers "$3"
    ;;
  stop)
    wine_stop_prefix
    ;;
esac
