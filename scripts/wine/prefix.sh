#!/bin/sh
# prefix.sh init WINE_ENV REMOVER_EXE | prefix.sh stop WINE_ENV
# The tests' Wine prefix (TARNVALE_WINE_PREFIX in WINE_ENV, build/wine_env.sh), as a CTest fixture.
# init: creates or refreshes it and keeps its server running for the whole run. What an
#       interrupted test run left of its installation is removed by REMOVER_EXE
#       (remove_leftover_state.exe), which removes exactly the state the installation tests
#       create: the prefix is the build's own, so all of it is the tests'.
# stop: ends every Wine process of that prefix, so none outlives the test run.
set -eu
action=$1
. "$2"
wine_use_prefix "$TARNVALE_WINE_PREFIX"
case "$action" in
  init)
    wine_start_prefix
    wine_run "$3" </dev/null || echo "some of an interrupted run's state is still there" >&2
    ;;
  stop)
    wine_stop_prefix
    ;;
esac
