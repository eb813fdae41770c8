#!/usr/bin/env bash
# docs/shipping.md's examples built as written, the way a studio builds them from the release ZIP:
# the build tree installed as the ZIP lays it out (cmake --install) into tarnvale/ beside the
# studio's scripts, with a launcher of the studio's own, TarnvaleLauncher.exe, there too.
#
# Each example is the indented block after a line `<!-- example: KIND FILE -->` in the page:
#   nsis FILE     an NSIS script, built with makensis -WX
#   inno FILE     an Inno Setup script, built with the project's ISCC.exe under Wine
#   file FILE     a file the next examples use (a WiX product)
#   command FILE  a shell command, run in the studio's folder; it must make FILE
# A WiX product built by its command must also hold the installation record's actions.
#
#   shipping_examples_test.sh CMAKE BUILD_DIR SHIPPING_MD MSIINFO MAKENSIS [WINE_ENV PREFIX ISCC
#                             COMPILE_SH]
set -euo pipefail
cmake=$1 build=$2 page=$3 msiinfo=$4 makensis=$5
wine_env=${6:-} inno_prefix=${7:-} iscc=${8:-} compile_sh=${9:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

studio=$work/studio
mkdir -p "$studio"
"$cmake" --install "$build" --prefix "$studio/tarnvale" >"$work/install.txt" 2>&1 ||
  { cat "$work/install.txt"; exit 1; }
for file in TarnvaleLauncherProxy.exe TarnvaleSchemeRegistration.dll wix/build_msi.cmake \
            wix/wixl_fixups.cmake wix/check_msi.cmake wix/msi_readers.cmake wix/signing.cmake \
            nsis/TarnvaleSchemeRegistration.dll inno/TarnvaleSchemeRegistration.dll; do
  [ -f "$studio/tarnvale/$file" ] || fail "the release's layout holds no $file"
done
# The studio's launcher: any program does for a build.
cp "$studio/tarnvale/TarnvaleLauncherProxy.exe" "$studio/TarnvaleLauncher.exe"

# The examples, in the page's order: "KIND FILE" lines, each block written to $work/examples/N.
mkdir -p "$work/examples"
awk -v out="$work/examples" '
  /^<!-- example: [a-z]+ [^ ]+ -->$/ { n++; print $3, $4 > (out "/list"); state = 1; next }
  state == 1 && /^$/ { next }
  state >= 1 && /^    / { state = 2; print substr($0, 5) > (out "/" n); next }
  state == 2 && /^$/ { print "" > (out "/" n); next }
  { state = 0 }
' "$page"
[ -s "$work/examples/list" ] || { echo "FAIL: no examples found in $page"; exit 1; }

n=0
while read -r kind file; do
  n=$((n + 1))
  echo "== $kind $file"
  # The block's trailing blank lines dropped.
  sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' "$work/examples/$n" >"$studio/$file"
  case $kind in
    nsis)
      (cd "$studio" && "$makensis" -V2 -WX "$file") >"$work/$n.txt" 2>&1 ||
        { fail "$file does not build"; cat "$work/$n.txt"; } ;;
    inno)
      if [ -z "$iscc" ]; then
        fail "$file: Inno Setup's compiler was not set up"
        continue
      fi
      (cd "$studio" && sh "$compile_sh" "$wine_env" "$inno_prefix" "$iscc" "$studio/$file" \
         "$studio" "${file%.iss}") >"$work/$n.txt" 2>&1 ||
        { fail "$file does not build"; cat "$work/$n.txt"; }
      [ -f "$studio/${file%.iss}.exe" ] || fail "$file made no installer" ;;
    file) ;;
    command)
      made=$(sed -n 's/.*-DOUTPUT=\([^ ]*\).*/\1/p' "$studio/$file")
      (cd "$studio" && sh "$file") >"$work/$n.txt" 2>&1 || { fail "$file fails"; cat "$work/$n.txt"; }
      if [ -n "$made" ] && [ -f "$studio/$made" ]; then
        actions=$("$msiinfo" export "$studio/$made" CustomAction)
        for action in TarnvaleWriteInstallRecordData TarnvaleRemoveInstallRecordData; do
          grep -q "^$action	" <<<"$actions" || fail "$made holds no $action"
        done
        grep -q '^SetTarnvaleLauncherFolder	' <<<"$actions" ||
          fail "$made does not set TARNVALE_LAUNCHER_FOLDER"
      else
        fail "$file made no package ($made)"
      fi ;;
    *) fail "unknown kind of example: $kind" ;;
  esac
done <"$work/examples/list"

((failures == 0)) && echo "all passed"
exit $((failures > 0))
