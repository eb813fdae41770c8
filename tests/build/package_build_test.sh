#!/usr/bin/env bash
# The package step run as the build runs it (packaging/build_msi.cmake), on the host:
#  - with a throwaway self-signed certificate: the exe and the package are signed (SHA-256, the
#    product's description) and verify against that certificate, the password appears in no output
#    and no file, and the exe without its signature is the reproducible exe, byte for byte;
#  - a wrong password, or a proxy that does not exist: the step fails and leaves no package, not
#    even one made before.
#
#   package_build_test.sh CMAKE PACKAGING_DIR PROXY_EXE WIXL OSSLSIGNCODE MSIEXTRACT
set -euo pipefail
cmake=$1 packaging=$2 proxy=$3 wixl=$4 osslsigncode=$5 msiextract=$6
script=$packaging/build_msi.cmake
wxs="$packaging/TarnvaleLauncherProxyPackage.wxs;$packaging/TarnvaleLauncherProxy.wxs"
for tool in openssl "$osslsigncode"; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool not found"; exit 77; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Runs the package step into $work/<name>/; the environment decides about signing.
package() {
  local name=$1 exe=$2
  mkdir -p "$work/$name"
  "$cmake" -DPROXY_EXE="$exe" -DVERSION=1.2.3.4 -DOUTPUT="$work/$name/package.msi" \
    -DWORK_DIR="$work/$name/work" -DWXS="$wxs" -DWIXL="$wixl" -DOSSLSIGNCODE="$osslsigncode" \
    -DMSIEXTRACT="$msiextract" -P "$script" >"$work/$name/output.txt" 2>&1
}

password="pw-$RANDOM$RANDOM-$$"
export TARNVALE_SIGN_PASSWORD=$password
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Tarnvale test signing" \
  -addext "extendedKeyUsage=codeSigning" -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -out "$work/cert.p12" \
  -passout env:TARNVALE_SIGN_PASSWORD
export TARNVALE_SIGN_PKCS12="$work/cert.p12"
unset TARNVALE_SIGN_TIMESTAMP_URL

echo "== signed with a throwaway certificate"
if package signed "$proxy"; then
  sed 's/^/   /' "$work/signed/output.txt"
  signed_exe="$work/signed/work/msi-stage/TarnvaleLauncherProxy.exe"
  for file in "$signed_exe" "$work/signed/package.msi"; do
    if "$osslsigncode" verify -CAfile "$work/cert.pem" -in "$file" >"$work/verify.txt" 2>&1; then
      grep -q 'Message digest algorithm *: SHA256' "$work/verify.txt" || fail "$file: not SHA-256"
      grep -q 'Text description: Tarnvale Launcher Proxy' "$work/verify.txt" ||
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
  fail "signing failed"; cat "$work/signed/output.txt"
fi

echo "== a wrong password"
TARNVALE_SIGN_PASSWORD=wrong package wrong "$proxy" && fail "a wrong password still signed"
[ -e "$work/wrong/package.msi" ] && fail "a package was left after a failed signature"
[ -e "$work/wrong/work/signing-secret" ] && fail "the password file was left after a failure"
grep -q 'osslsigncode could not sign' "$work/wrong/output.txt" || { fail "no reason given"; cat "$work/wrong/output.txt"; }

echo "== no certificate, and a proxy that does not exist"
unset TARNVALE_SIGN_PKCS12 TARNVALE_SIGN_PASSWORD
mkdir -p "$work/missing" && echo "an older package" >"$work/missing/package.msi"
package missing "$work/no such dir/TarnvaleLauncherProxy.exe" && fail "packaged a missing proxy"
[ -e "$work/missing/package.msi" ] && fail "the older package was left in place"
grep -q 'does not exist' "$work/missing/output.txt" || { fail "no reason given"; cat "$work/missing/output.txt"; }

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
