#!/bin/sh
# with_display.sh WINE_ENV PREFIX REMOVER_EXE PROGRAM [ARGUMENTS...]
# Runs a Windows test program in its own Wine prefix PREFIX whose desktop has a display: an X
# server of its own (xvfb-run -a), started before the prefix so that Wine's desktop process
# draws there. Inno Setup's installers make hidden windows even when silent, and fail where no
# display was there when the prefix's desktop started. The prefix is set up as the tests' is
# (prefix.sh init, with REMOVER_EXE, remove_leftover_state.exe) and stopped when the program ends.
set -eu
here=$(dirname "$0")
if ! command -v xvfb-run >/dev/null 2>&1 || ! command -v xauth >/dev/null 2>&1; then
  echo "xvfb-run and xauth are needed (Debian: xvfb and xauth, which scripts/setup.sh installs)" >&2
  exit 1
fi
if [ "${TARNVALE_WITH_DISPLAY:-}" != 1 ]; then
  TARNVALE_WITH_DISPLAY=1 exec xvfb-run -a sh "$0" "$@"
fi
env_file=$1 prefix=$2 remover=$3
shift 3
. "$env_file"
wine_use_prefix "$prefix"
wine_stop_on_exit
sh "$here/prefix.sh" init "$env_file" "$remover" "$prefix"
wine_run "$@"
