#!/usr/bin/env bash
# The signing and package steps run as the build runs them (packaging/sign_programs.cmake,
# packaging/wix/build_msi.cmake), on the host:
#  - with a throwaway self-signed certificate and an untimed signature asked for: the release's
#    programs and the package are signed (SHA-256, the product's description) and verify against
#    that certificate, the package holds the signed exe, the password appears in no output and no
#    file, and the exe without its signature is the reproducible exe, byte for byte;
#  - a certificate without a time-stamp server and without that opt-in, or a signed package asked
#    to hold an unsigned exe: the step fails, saying why, and leaves nothing behind;
#  - a wrong password, or a proxy that does not exist: the step fails and leaves no package, not
#    even one made before; the kits' sample installers likewise (packaging/build_kit.cmake, and
#    makensis on the NSIS kit itself).
#
#  - the component group in a 32-bit and in a 64-bit product: the tables that decide about the
#    scheme (see below), which wix/check_msi.cmake finds complete, and a package built with plain
#    wixl incomplete.
#
#   package_build_test.sh CMAKE PACKAGING_DIR PROXY_EXE WIXL OSSLSIGNCODE MSIEXTRACT MSIBUILD MSIINFO
#                         SCHEME_DLL PRODUCT_NAME UPGRADE_CODE COMPONENT_GUID
# (the last three: cmake/product_names.cmake's)
set -euo pipefail
cmake=$1 packaging=$2 proxy=$3 wixl=$4 osslsigncode=$5 msiextract=$6 msibuild=$7 msiinfo=$8
scheme_dll=$9 product_name=${10} upgrade_code=${11} component_guid=${12}
# The package's own build variables besides the version and the files.
names="ProductName=$product_name;UpgradeCode=$upgrade_code"
script=$packaging/wix/build_msi.cmake
wxs="$packaging/wix/TarnvaleLauncherProxyPackage.wxs;$packaging/wix/TarnvaleLauncherProxy.wxs"
wxs="$wxs;$packaging/wix/TarnvaleSchemeRule.wxi"
. "$(dirname "$0")/signing_test_setup.sh"

# Runs the package step into $work/<name>/; the environment decides about signing, $untimed
# about a signature without a time stamp.
untimed=ON
# The DLL is the third argument, the built one when none is given.
package() {
  local name=$1 exe=$2 dll=${3:-$scheme_dll}
  mkdir -p "$work/$name"
  "$cmake" -DPROXY_EXE="$exe" -DSCHEME_DLL="$dll" -DPRODUCT_VERSION=1.2.3004 \
    "-DDEFINES=$names;ProxyComponentGuid=$component_guid" -DOUTPUT="$work/$name/package.msi" \
    -DWORK_DIR="$work/$name/work" -DWXS="$wxs" -DWIXL="$wixl" -DMSIBUILD="$msibuild" \
    -DMSIINFO="$msiinfo" -DOSSLSIGNCODE="$osslsigncode" -DMSIEXTRACT="$msiextract" \
    -DSIGN_WITHOUT_TIMESTAMP=$untimed -P "$script" >"$work/$name/output.txt" 2>&1
}
# Runs the release's signing step on the proxy and the DLL into $work/<name>/release/.
sign_programs() {
  local name=$1
  mkdir -p "$work/$name"
  "$cmake" "-DPROGRAMS=$proxy;$scheme_dll" -DOUT_DIR="$work/$name/release" -DWORK_DIR="$work/$name/work" \
    -DOSSLSIGNCODE="$osslsigncode" -DSIGN_WITHOUT_TIMESTAMP=$untimed \
    -DSIGN_DESCRIPTION="$product_name" -P "$packaging/sign_programs.cmake" >"$work/$name/sign.txt" 2>&1
}

signing_test_certificate
password=$TARNVALE_SIGN_PASSWORD

echo "== signed with a throwaway certificate, untimed by request"
signed_exe="$work/signed/release/TarnvaleLauncherProxy.exe"
signed_dll="$work/signed/release/TarnvaleSchemeRegistration.dll"
if sign_programs signed && package signed "$signed_exe" "$signed_dll"; then
  sed 's/^/   /' "$work/signed/sign.txt" "$work/signed/output.txt"
  cmp -s "$signed_exe" "$work/signed/work/msi-stage/TarnvaleLauncherProxy.exe" ||
    fail "the package does not hold the signed exe"
  cmp -s "$signed_dll" "$work/signed/work/msi-stage/TarnvaleSchemeRegistration.dll" ||
    fail "the package does not hold the signed DLL"
  for file in "$signed_exe" "$signed_dll" "$work/signed/package.msi"; do
    if "$osslsigncode" verify -CAfile "$work/cert.pem" -in "$file" >"$work/verify.txt" 2>&1; then
      grep -q 'Message digest algorithm *: SHA256' "$work/verify.txt" || fail "$file: not SHA-256"
      grep -qF "Text description: $product_name" "$work/verify.txt" ||
        fail "$file: no description"
    else
      fail "$file does not verify against the certificate"; cat "$work/verify.txt"
    fi
  done
  "$osslsigncode" remove-signature -in "$signed_exe" -out "$work/unsigned.exe" >/dev/null
  cmp -s "$work/unsigned.exe" "$proxy" || fail "the signed exe without its signature is not the built exe"
  cmp -s "$signed_exe" "$proxy" && fail "the built exe was changed in place"
  [ -e "$work/signed/work/signing-secret" ] && fail "the password file was left behind"
  grep -rqF -- "$password" "$work/signed" && fail "the password was written to the build's files"
else
  fail "signing failed"; cat "$work/signed/sign.txt" "$work/signed/output.txt" 2>/dev/null
fi

echo "== a certificate without a time-stamp server or the opt-in; a signed package of an unsigned exe"
untimed=OFF
mkdir -p "$work/untimed-programs/release"
echo "an older copy" >"$work/untimed-programs/release/TarnvaleLauncherProxy.exe"
sign_programs untimed-programs && fail "signed the programs without a time stamp, unasked"
[ -e "$work/untimed-programs/release/TarnvaleLauncherProxy.exe" ] && fail "a copy was left after the failure"
package untimed-package "$signed_exe" "$signed_dll" && fail "signed the package without a time stamp, unasked"
untimed=ON
package unsigned-exe "$proxy" "$signed_dll" && fail "a signed package holds an unsigned exe"
package unsigned-dll "$signed_exe" && fail "a signed package holds an unsigned DLL"
for case in untimed-programs/sign untimed-package/output unsigned-exe/output unsigned-dll/output; do
  name=${case%/*}
  [ -e "$work/$name/package.msi" ] && fail "$name: a package was left after the failure"
  [ -e "$work/$name/work/signing-secret" ] && fail "$name: the password file was left"
done
for expected in "untimed-programs/sign:TARNVALE_SIGN_TIMESTAMP_URL is not" \
                "untimed-package/output:TARNVALE_SIGN_TIMESTAMP_URL is not" \
                "unsigned-exe/output:TarnvaleLauncherProxy.exe is not signed: a signed package holds" \
                "unsigned-dll/output:TarnvaleSchemeRegistration.dll is not signed: a signed package holds"; do
  file="$work/${expected%%:*}.txt"
  tr -s ' \n' ' ' <"$file" | grep -qF -- "${expected#*:}" || { fail "no reason given: $file"; cat "$file"; }
done

echo "== a wrong password"
export TARNVALE_SIGN_PASSWORD=wrong
sign_programs wrong && fail "a wrong password still signed the programs"
[ -e "$work/wrong/release/TarnvaleLauncherProxy.exe" ] && fail "a copy was left after a failed signature"
package wrong "$signed_exe" "$signed_dll" && fail "a wrong password still signed the package"
[ -e "$work/wrong/package.msi" ] && fail "a package was left after a failed signature"
[ -e "$work/wrong/work/signing-secret" ] && fail "the password file was left after a failure"
for file in "$work/wrong/sign.txt" "$work/wrong/output.txt"; do
  grep -q 'osslsigncode could not sign' "$file" || { fail "no reason given"; cat "$file"; }
done
export TARNVALE_SIGN_PASSWORD=$password

echo "== no certificate, and a proxy that does not exist"
unset TARNVALE_SIGN_PKCS12 TARNVALE_SIGN_PASSWORD
mkdir -p "$work/missing" && echo "an older package" >"$work/missing/package.msi"
package missing "$work/no such dir/TarnvaleLauncherProxy.exe" && fail "packaged a missing proxy"
[ -e "$work/missing/package.msi" ] && fail "the older package was left in place"
grep -q 'does not exist' "$work/missing/output.txt" || { fail "no reason given"; cat "$work/missing/output.txt"; }

echo "== the component group in a 32-bit and in a 64-bit product"
# What decides about the scheme, read from the packages' tables: no component condition (Windows
# Installer evaluates one only at a component's first install, and removes its registry values by
# name) and no Registry row of the registration; the custom actions that decide instead, deferred
# and without impersonation, their data built from INSTALLDIR and never from a file's key ([#...],
# ICE69); INSTALLDIR and TARNVALE_SCHEME_TAKEOVER secure. A 32-bit package holds no 64-bit
# component (ICE80).
product32="$(dirname "$0")/../installed/package_32bit_product.wxs"
group="$packaging/wix/TarnvaleLauncherProxy.wxs;$packaging/wix/TarnvaleSchemeRule.wxi"
rows() { "$msiinfo" export "$1" "$2" | tail -n +4 | tr -d '\r'; }
for arch in x86 x64; do
  if [ $arch = x86 ]; then sources="$product32;$group"; else sources=$wxs; fi
  mkdir -p "$work/$arch"
  msi=$work/$arch/package.msi
  if "$cmake" -DPROXY_EXE="$proxy" -DSCHEME_DLL="$scheme_dll" -DPRODUCT_VERSION=1.0.1 -DARCH=$arch \
       "-DDEFINES=$names;ProxyComponentGuid=*;TestProductUpgradeCode=9E41C7A2-3D58-4B16-A0F3-6C2D8B5E1F47" -DOUTPUT="$msi" -DWORK_DIR="$work/$arch/work" "-DWXS=$sources" \
       -DWIXL="$wixl" -DMSIBUILD="$msibuild" -DMSIINFO="$msiinfo" -DUNSIGNED=ON \
       -P "$script" >"$work/$arch/output.txt" 2>&1; then
    rows "$msi" Component | awk -F'\t' '$5 != "" { print; bad = 1 } END { exit bad }' ||
      fail "$arch: a component has a condition"
    rows "$msi" Registry | grep -iE 'Classes\\(tarnvale|TarnvaleLauncherProxy)|RegisteredApplications|Capabilities' &&
      fail "$arch: Registry rows write the registration, which Windows Installer removes by name"
    actions=$(rows "$msi" CustomAction)
    for action in TarnvaleRegisterScheme TarnvaleUnregisterScheme TarnvaleUndoRegisterScheme \
                  TarnvaleUndoUnregisterScheme; do
      type=$(printf '%s\n' "$actions" | awk -F'\t' -v a=$action '$1 == a { print $2 }')
      source=$(printf '%s\n' "$actions" | awk -F'\t' -v a=$action '$1 == a { print $3 }')
      data=$(printf '%s\n' "$actions" | awk -F'\t' -v a=$action '$1 == a"Data" { print $4 }')
      [ -n "$type" ] || { fail "$arch: no action $action"; continue; }
      [ "$source" = TarnvaleSchemeRegistration ] || fail "$arch: $action runs $source"
      # A DLL in the Binary table (1), in the script (0x400), without impersonation (0x800),
      # its return ignored (0x40); the undo actions on rollback only (0x100).
      expected=$((0x1 | 0x40 | 0x400 | 0x800))
      case $action in TarnvaleUndo*) expected=$((expected | 0x100)) ;; esac
      [ "$type" = $expected ] || fail "$arch: $action has type $type, not $expected"
      case $data in
        '[INSTALLDIR]TarnvaleLauncherProxy.exe'|'[INSTALLDIR]TarnvaleLauncherProxy.exe|'*) ;;
        *) fail "$arch: $action's data is not built from INSTALLDIR: $data" ;;
      esac
    done
    printf '%s\n' "$actions" | grep -F '[#' && fail "$arch: a custom action names a file's key"
    # What the rollback actions put back is read after an older product's removal and before the
    # actions' data is built from it.
    sequence=$(rows "$msi" InstallExecuteSequence)
    at() { printf '%s\n' "$sequence" | awk -F'\t' -v a="$1" '$1 == a { print $3 }'; }
    read_at=$(at TarnvaleReadRegistration)
    [ -n "$read_at" ] || fail "$arch: the registration before the script is not read"
    removal_at=$(at RemoveExistingProducts)
    if [ -n "$removal_at" ] && [ -n "$read_at" ] && ((read_at < removal_at)); then
      fail "$arch: the registration is read ($read_at) before an older product goes ($removal_at)"
    fi
    for data in TarnvaleUndoRegisterSchemeData TarnvaleUndoUnregisterSchemeData; do
      data_at=$(at $data)
      [ -n "$read_at" ] && [ -n "$data_at" ] && ((data_at <= read_at)) &&
        fail "$arch: $data ($data_at) is built before the registration is read ($read_at)"
    done
    # On a here-string, not a pipe: grep -q stops reading at its match, and under pipefail the
    # writer it leaves behind would fail the check now and then.
    binaries=$(rows "$msi" Binary)
    grep -q '^TarnvaleSchemeRegistration' <<<"$binaries" || fail "$arch: no custom-action DLL"
    secure=$(rows "$msi" Property | awk -F'\t' '$1 == "SecureCustomProperties" { print $2 }')
    for property in INSTALLDIR TARNVALE_SCHEME_TAKEOVER; do
      case ";$secure;" in *";$property;"*) ;; *) fail "$arch: $property is not secure ($secure)" ;; esac
    done
    template=$("$msiinfo" suminfo "$msi" | sed -n 's/^Template: //p')
    if [ $arch = x86 ]; then
      [ "$template" = "Intel;1033" ] || fail "x86: template $template"
      rows "$msi" Component | awk -F'\t' 'int($4 / 256) % 2 == 1 { bad = 1 } END { exit bad }' ||
        fail "the 32-bit package holds a 64-bit component"
    fi
  else
    fail "$arch: packaging failed"; cat "$work/$arch/output.txt"
  fi
done
# The sources too: WiX 3 builds them as they are, without the fixups above.
grep -lE '<Condition>' "$packaging"/wix/*.wxs "$packaging"/wix/*.wxi &&
  fail "a WiX source of the package has a component condition"

echo "== a sample installer without the proxy"
missing="$work/no such dir/TarnvaleLauncherProxy.exe"
echo "an older installer" >"$work/missing/sample.exe"
"$cmake" -DPROXY_EXE="$missing" -DOUTPUT="$work/missing/sample.exe" "-DTOOL_COMMAND=true" \
  -P "$packaging/build_kit.cmake" >"$work/missing/kit.txt" 2>&1 && fail "built a sample without the proxy"
[ -e "$work/missing/sample.exe" ] && fail "the older sample installer was left in place"
grep -q 'TarnvaleLauncherProxy.exe, does not exist' "$work/missing/kit.txt" ||
  { fail "no reason given for the sample"; cat "$work/missing/kit.txt"; }
echo "an older installer" >"$work/missing/sample.exe"
"$cmake" -DPROXY_EXE="$proxy" -DSCHEME_DLL="$work/no such dir/TarnvaleSchemeRegistration.dll" \
  -DOUTPUT="$work/missing/sample.exe" "-DTOOL_COMMAND=true" -P "$packaging/build_kit.cmake" \
  >"$work/missing/kit.txt" 2>&1 && fail "built a sample without the registration DLL"
[ -e "$work/missing/sample.exe" ] && fail "the older sample installer was left without the DLL"
grep -q 'TarnvaleSchemeRegistration.dll, does not exist' "$work/missing/kit.txt" ||
  { fail "no reason given for the missing DLL"; cat "$work/missing/kit.txt"; }
if command -v makensis >/dev/null; then
  # The NSIS kit on its own, as a studio's script uses it.
  makensis -V1 "-DTARNVALE_PROXY_EXE=$missing" -DVERSION=1.2.3.4 "-DOUTFILE=$work/missing/nsis.exe" \
    "$packaging/nsis/sample.nsi" >"$work/missing/nsis.txt" 2>&1 && fail "makensis built the kit without the proxy"
  [ -e "$work/missing/nsis.exe" ] && fail "makensis left an installer without the proxy"
  grep -q 'no such dir/TarnvaleLauncherProxy.exe' "$work/missing/nsis.txt" ||
    { fail "makensis named no missing file"; cat "$work/missing/nsis.txt"; }
  # An ANSI installer (Unicode false) stops at the include, saying why.
  mkdir -p "$work/ansi"
  printf '%s\n' 'Unicode false' "!define TARNVALE_PROXY_EXE \"$proxy\"" \
    "!include \"$packaging/nsis/TarnvaleLauncherProxy.nsh\"" "OutFile \"$work/ansi/ansi.exe\"" \
    'Section' '  !insertmacro TarnvaleInstallProxy 0' 'SectionEnd' >"$work/ansi/ansi.nsi"
  makensis -V1 "$work/ansi/ansi.nsi" >"$work/ansi/output.txt" 2>&1 && fail "makensis built an ANSI installer"
  [ -e "$work/ansi/ansi.exe" ] && fail "makensis left an ANSI installer"
  grep -q "TarnvaleLauncherProxy.nsh needs a Unicode installer: put 'Unicode true' at the top" \
    "$work/ansi/output.txt" || { fail "the ANSI build gave no reason"; cat "$work/ansi/output.txt"; }
else
  fail "makensis not found: the NSIS kit cannot be built (scripts/setup.sh installs nsis)"
fi

echo "== the WiX rule's tables: the project's route passes check_msi.cmake, plain wixl fails it"
check=$packaging/wix/check_msi.cmake
for arch in x86 x64; do
  "$cmake" -DMSI="$work/$arch/package.msi" -DMSIINFO="$msiinfo" -P "$check" >"$work/$arch/check.txt" 2>&1 ||
    { fail "$arch: the project's package fails the check"; cat "$work/$arch/check.txt"; }
done
# The documented sources built by wixl itself, as a studio might: it exits 0 with warnings only.
mkdir -p "$work/plain-wixl"
cp "$packaging"/wix/*.wxs "$packaging"/wix/*.wxi "$work/plain-wixl/"
cp "$proxy" "$scheme_dll" "$work/plain-wixl/"
(cd "$work/plain-wixl" && "$wixl" -a x64 -D ProductVersion=1.0.1 -D ProxyExe=TarnvaleLauncherProxy.exe \
   -D SchemeDll=TarnvaleSchemeRegistration.dll -D ProxyComponentGuid=* -D "ProductName=$product_name" \
   -D UpgradeCode="$upgrade_code" -o plain.msi \
   TarnvaleLauncherProxyPackage.wxs TarnvaleLauncherProxy.wxs) >"$work/plain-wixl/wixl.txt" 2>&1 ||
  { fail "plain wixl failed outright"; cat "$work/plain-wixl/wixl.txt"; }
if "$cmake" -DMSI="$work/plain-wixl/plain.msi" -DMSIINFO="$msiinfo" -P "$check" \
     >"$work/plain-wixl/check.txt" 2>&1; then
  fail "a package built with plain wixl passes the check"
fi
for expected in "must be at 4099 on '\$TarnvaleLauncherProxyExe=3'" \
                "CustomAction TarnvaleUndoRegisterScheme must be type 3393 (rollback" \
                "SecureCustomProperties lacks TARNVALE_LAUNCHER_FOLDER" \
                "CustomAction TarnvaleUndoUnregisterScheme must be type 3393 (rollback"; do
  tr -s ' \n' ' ' <"$work/plain-wixl/check.txt" | grep -qF -- "$expected" ||
    { fail "the check does not say: $expected"; cat "$work/plain-wixl/check.txt"; }
done
# build_msi.cmake runs the check too: a product that lists the rule but forgot to include it
# builds, and the check stops it, leaving no package.
mkdir -p "$work/no-include"
grep -v 'include TarnvaleSchemeRule.wxi' "$packaging/wix/TarnvaleLauncherProxyPackage.wxs" \
  >"$work/no-include/Product.wxs"
"$cmake" -DPROXY_EXE="$proxy" -DSCHEME_DLL="$scheme_dll" -DPRODUCT_VERSION=1.0.1 \
  "-DDEFINES=$names;ProxyComponentGuid=*" -DOUTPUT="$work/no-include/package.msi" \
  -DWORK_DIR="$work/no-include/work" \
  "-DWXS=$work/no-include/Product.wxs;$packaging/wix/TarnvaleLauncherProxy.wxs;$packaging/wix/TarnvaleSchemeRule.wxi" \
  -DWIXL="$wixl" -DMSIBUILD="$msibuild" -DMSIINFO="$msiinfo" -DUNSIGNED=ON -P "$script" \
  >"$work/no-include/output.txt" 2>&1 && fail "a product without the rule's actions was built"
[ -e "$work/no-include/package.msi" ] && fail "a package that fails the check was left"
grep -q 'CustomAction TarnvaleRegisterScheme is missing' "$work/no-include/output.txt" ||
  { fail "the build gave no reason"; cat "$work/no-include/output.txt"; }

echo "== no certificate"
if package plain "$proxy"; then
  grep -q 'not signed (TARNVALE_SIGN_PKCS12 is not set)' "$work/plain/output.txt" || fail "the build did not say it is unsigned"
  "$osslsigncode" verify -CAfile "$work/cert.pem" -in "$work/plain/package.msi" >/dev/null 2>&1 &&
    fail "the package is signed without a certificate"
  cmp -s "$work/plain/work/msi-stage/TarnvaleLauncherProxy.exe" "$proxy" || fail "the packaged exe is not the built exe"
else
  fail "packaging without a certificate failed"; cat "$work/plain/output.txt"
fi

((failures == 0)) && echo "all passed"
exit $((failures > 0))
