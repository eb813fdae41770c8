#!/bin/sh
# Runs Inno Setup's compiler under Wine, in its own prefix, and stops that prefix afterwards:
#
#   compile.sh WINE_ENV PREFIX ISCC SCRIPT OUTPUT_DIR OUTPUT_BASE_NAME [/Dname=value...]
#
# Paths are Linux paths; the compiler gets them as Z:\... (a Windows program would read a
# leading / as a switch).
set -eu
. "$1"
prefix=$2 iscc=$3 script=$4 output_dir=$5 output_base=$6
shift 6
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }
wine_use_prefix "$prefix"
wine_stop_on_exit
wine_start_prefix
defines=""
for define in "$@"; do
  case "$define" in
    /D*=/*) name=${define%%=*} value=${define#*=}; define="$name=$(windows_path "$value")" ;;
  esac
  defines="$defines
$define"
done
# One argument a line, so that blanks in paths survive.
old_ifs=$IFS
IFS='
'
# shellcheck disable=SC2086
wine_run "$iscc" /Q "/O$(windows_path "$output_dir")" "/F$output_base" $defines \
  "$(windows_path "$script")" </dev/null
IFS=$old_ifs
