#!/usr/bin/env bash
# The NSIS and Inno Setup kits' defines, as a studio's script sets them: each missing or wrong one
# (the proxy's path, the launcher folder, the DLL's path) stops the compiler with a message that
# names it and leaves no installer; without a DLL define the kit finds the DLL in the source
# tree's build and beside itself (the release ZIP's layout), or stops, naming the define.
#
#   kit_defines_test.sh PACKAGING_DIR PROXY_EXE SCHEME_DLL MAKENSIS [WINE_ENV PREFIX ISCC COMPILE_SH]
set -euo pipefail
packaging=$1 proxy=$2 scheme_dll=$3 makensis=$4
wine_env=${5:-} inno_prefix=${6:-} iscc=${7:-} compile_sh=${8:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The kit copied alone (no DLL, no build two folders up) and as the ZIP lays it out.
for kit in nsis/TarnvaleLauncherProxy.nsh inno/TarnvaleLauncherProxy.iss; do
  mkdir -p "$work/alone/${kit%/*}" "$work/zip/${kit%/*}"
  cp "$packaging/$kit" "$work/alone/$kit"
  cp "$packaging/$kit" "$scheme_dll" "$work/zip/${kit%/*}/"
done

# One case: the script's name, its kit, the message expected (empty: it builds) and its defines,
# one a line; the script is written by the kit's function below. The compiler's output names why.
check() {
  local name=$1 expected=$2 built=$3
  if [ "$built" = yes ]; then
    [ -z "$expected" ] || fail "$name: built it"
  elif [ -z "$expected" ]; then
    fail "$name: failed"; cat "$work/$name.txt"
  else
    grep -qF -- "$expected" "$work/$name.txt" || { fail "$name: no reason"; cat "$work/$name.txt"; }
  fi
  [ -z "$expected" ] || [ ! -e "$work/$name.exe" ] || fail "$name: an installer was left"
}

nsis_case() {
  local name=$1 include=$2 expected=$3 built=no
  shift 3
  {
    echo 'Unicode true'
    printf '%s\n' "$@"
    echo "!include \"$include\""
    echo "OutFile \"$work/$name.exe\""
    echo 'RequestExecutionLevel admin'
    echo 'Section'
    echo '  !insertmacro TarnvaleInstallProxy 0'
    echo 'SectionEnd'
  } >"$work/$name.nsi"
  "$makensis" -V1 -WX "$work/$name.nsi" >"$work/$name.txt" 2>&1 && built=yes
  check "$name" "$expected" $built
}

echo "== NSIS"
kit=$packaging/nsis/TarnvaleLauncherProxy.nsh
exe="!define TARNVALE_PROXY_EXE \"$proxy\""
folder='!define TARNVALE_LAUNCHER_FOLDER "$INSTDIR"'
nsis_case nsis-source-tree "$kit" "" "$exe" "$folder"
nsis_case nsis-zip-layout "$work/zip/nsis/TarnvaleLauncherProxy.nsh" "" "$exe" "$folder"
nsis_case nsis-no-record "$kit" "" "$exe" '!define TARNVALE_LAUNCHER_FOLDER ""'
nsis_case nsis-no-dll "$work/alone/nsis/TarnvaleLauncherProxy.nsh" \
  "define TARNVALE_SCHEME_DLL, its path" "$exe" "$folder"
nsis_case nsis-no-exe "$kit" "define TARNVALE_PROXY_EXE" "$folder"
nsis_case nsis-exe-missing "$kit" "TARNVALE_PROXY_EXE names no file" \
  "!define TARNVALE_PROXY_EXE \"$work/no such dir/TarnvaleLauncherProxy.exe\"" "$folder"
nsis_case nsis-exe-is-dll "$kit" "TARNVALE_PROXY_EXE must name a TarnvaleLauncherProxy.exe" \
  "!define TARNVALE_PROXY_EXE \"$scheme_dll\"" "$folder"
nsis_case nsis-no-folder "$kit" "define TARNVALE_LAUNCHER_FOLDER" "$exe"
nsis_case nsis-folder-is-exe "$kit" "TARNVALE_LAUNCHER_FOLDER must name the launcher's folder" \
  "$exe" '!define TARNVALE_LAUNCHER_FOLDER "$INSTDIR\TarnvaleLauncher.exe"'
nsis_case nsis-dll-missing "$kit" "TARNVALE_SCHEME_DLL names no file" "$exe" "$folder" \
  "!define TARNVALE_SCHEME_DLL \"$work/no such dir/TarnvaleSchemeRegistration.dll\""
nsis_case nsis-dll-is-exe "$kit" "TARNVALE_SCHEME_DLL must name a TarnvaleSchemeRegistration.dll" \
  "$exe" "$folder" "!define TARNVALE_SCHEME_DLL \"$proxy\""

windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }
inno_case() {
  local name=$1 include=$2 expected=$3 built=no
  shift 3
  {
    printf '%s\n' '[Setup]' 'AppName=Defines test' 'AppVersion=1' 'DefaultDirName={commonpf32}\x' \
      'PrivilegesRequired=admin' 'ArchitecturesAllowed=x64compatible'
    printf '%s\n' "$@"
    echo "#include \"$(windows_path "$include")\""
  } >"$work/$name.iss"
  sh "$compile_sh" "$wine_env" "$inno_prefix" "$iscc" "$work/$name.iss" "$work" "$name" \
    >"$work/$name.txt" 2>&1 && [ -e "$work/$name.exe" ] && built=yes
  check "$name" "$expected" $built
}

echo "== Inno Setup"
if [ -n "$iscc" ]; then
  kit=$packaging/inno/TarnvaleLauncherProxy.iss
  exe="#define TarnvaleProxyExe \"$(windows_path "$proxy")\""
  folder='#define TarnvaleLauncherFolder "{app}"'
  inno_case inno-source-tree "$kit" "" "$exe" "$folder"
  inno_case inno-zip-layout "$work/zip/inno/TarnvaleLauncherProxy.iss" "" "$exe" "$folder"
  inno_case inno-no-dll "$work/alone/inno/TarnvaleLauncherProxy.iss" \
    "define TarnvaleSchemeDll, its path" "$exe" "$folder"
  inno_case inno-no-exe "$kit" "Define TarnvaleProxyExe" "$folder"
  inno_case inno-exe-is-dll "$kit" "TarnvaleProxyExe must name a TarnvaleLauncherProxy.exe" \
    "#define TarnvaleProxyExe \"$(windows_path "$scheme_dll")\"" "$folder"
  inno_case inno-no-folder "$kit" "Define TarnvaleLauncherFolder" "$exe"
  inno_case inno-folder-is-exe "$kit" "TarnvaleLauncherFolder must name the launcher's folder" \
    "$exe" '#define TarnvaleLauncherFolder "{app}\TarnvaleLauncher.exe"'
  inno_case inno-dll-missing "$kit" "TarnvaleSchemeDll names no file" "$exe" "$folder" \
    "#define TarnvaleSchemeDll \"$(windows_path "$work/no such dir/TarnvaleSchemeRegistration.dll")\""
else
  fail "Inno Setup's compiler was not set up: the Inno Setup kit is not checked"
fi

((failures == 0)) && echo "all passed"
exit $((failures > 0))
