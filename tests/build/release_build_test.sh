#!/usr/bin/env bash
# A release built at another version and signed, in a build tree of its own (no tests, no
# benchmark), configured with the test-only TARNVALE_TEST_PROJECT_VERSION in place of
# project(VERSION), a throwaway certificate made here and the untimed signature asked for (no
# time-stamp server without a network). Its release ZIP must hold:
#  - the proxy and the link check with that version in their version resources, and the link
#    check printing it;
#  - the package at that version (its name and ProductVersion by the package's version rule),
#    holding the same exe;
#  - in wix/, what a studio's wixl build needs: build_msi.cmake, its fix-ups, check_msi.cmake,
#    the table readers both include, and the signing steps;
#  - the proxy, the link check, the package and the kits' DLLs signed, verifying against the
#    certificate, and
#    every file of the package byte for byte the ZIP's file of that name; the proxy without its
#    signature is the tree's reproducible exe.
# Then the same tree without the opt-in must fail to build, saying why, and leave neither the
# release's programs nor a package behind.
#
#   release_build_test.sh CMAKE CPACK SOURCE_DIR OSSLSIGNCODE MSIEXTRACT MSIINFO WINDRES WINE_RUNNER
set -euo pipefail
cmake=$1 cpack=$2 source=$3 osslsigncode=$4 msiextract=$5 msiinfo=$6 windres=$7 wine_runner=$8
version=1.2.3.4 product_version=1.2.3004 version_number="1, 2, 3, 4"
# A tool that scripts/setup.sh installs fails the test when it is missing: a skip would pass it.
command -v unzip >/dev/null ||
  { echo "FAIL: unzip not found (Debian: unzip, which scripts/setup.sh installs)"; exit 1; }
. "$(dirname "$0")/signing_test_setup.sh"
signing_test_certificate

tree=$work/build
echo "== a signed release at $version"
"$cmake" -S "$source" -B "$tree" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$source/cmake/mingw-w64-x86_64.cmake" -DTARNVALE_BUILD_TESTS=OFF \
  -DTARNVALE_BUILD_BENCH=OFF -DTARNVALE_TEST_PROJECT_VERSION=$version \
  -DTARNVALE_SIGN_WITHOUT_TIMESTAMP=ON >"$work/configure.txt" 2>&1 ||
  { cat "$work/configure.txt"; exit 1; }
"$cmake" --build "$tree" --parallel 4 >"$work/build.txt" 2>&1 || { cat "$work/build.txt"; exit 1; }
grep -E '^-- .*(signed|release)' "$work/build.txt" | sed 's/^/   /'
(cd "$tree" && "$cpack" -G ZIP >"$work/cpack.txt" 2>&1) || { cat "$work/cpack.txt"; exit 1; }
zip_file=$tree/TarnvaleLauncherProxy-$version-win64.zip
[ -f "$zip_file" ] || { echo "FAIL: no $zip_file"; ls "$tree"; exit 1; }
unzip -q "$zip_file" -d "$work/zip"
exe=$work/zip/TarnvaleLauncherProxy.exe link_check=$work/zip/TarnvaleLinkCheck.exe
dll=$work/zip/TarnvaleSchemeRegistration.dll
msi=$work/zip/TarnvaleLauncherProxy-$version-x64.msi
nsis_dll=$work/zip/nsis/TarnvaleSchemeRegistration.dll
inno_dll=$work/zip/inno/TarnvaleSchemeRegistration.dll
for file in "$exe" "$link_check" "$dll" "$msi" "$nsis_dll" "$inno_dll" \
            "$work/zip/wix/build_msi.cmake" "$work/zip/wix/wixl_fixups.cmake" \
            "$work/zip/wix/check_msi.cmake" "$work/zip/wix/msi_readers.cmake" \
            "$work/zip/wix/signing.cmake"; do
  [ -f "$file" ] || { echo "FAIL: the ZIP holds no ${file#"$work"/zip/}"; ls -R "$work/zip"; exit 1; }
done

echo "== the version"
"$msiextract" -C "$work/msi" "$msi" >/dev/null
packaged_exe=$(find "$work/msi" -type f -name TarnvaleLauncherProxy.exe)
for program in "$exe" "$link_check" "$packaged_exe"; do
  resources=$("$windres" -J coff -O rc -i "$program" 2>&1) || { fail "$program: $resources"; continue; }
  for expected in "FILEVERSION $version_number" "PRODUCTVERSION $version_number" \
                  "VALUE \"FileVersion\", \"$version\"" "VALUE \"ProductVersion\", \"$version\""; do
    grep -qF -- "$expected" <<<"$resources" || fail "${program#"$work"/}: no $expected"
  done
done
packaged_version=$("$msiinfo" export "$msi" Property | tr -d '\r' |
  awk -F'\t' '$1 == "ProductVersion" { print $2 }')
[ "$packaged_version" = "$product_version" ] ||
  fail "the package's ProductVersion is $packaged_version, not $product_version"
report=$("$wine_runner" "$link_check" 2>/dev/null | head -n 1 || true)
[[ "$report" == "Tarnvale link check $version:"* ]] || fail "the link check reports \"$report\""

echo "== the signatures, and one exe in the ZIP and the package"
for file in "$exe" "$link_check" "$dll" "$msi" "$nsis_dll" "$inno_dll"; do
  if "$osslsigncode" verify -CAfile "$work/cert.pem" -in "$file" >"$work/verify.txt" 2>&1; then
    grep -q 'Message digest algorithm *: SHA256' "$work/verify.txt" || fail "${file##*/}: not SHA-256"
  else
    fail "${file##*/} does not verify against the certificate"; cat "$work/verify.txt"
  fi
done
[ -n "$packaged_exe" ] || fail "the package holds no TarnvaleLauncherProxy.exe"
while IFS= read -r -d '' packaged; do
  name=${packaged##*/}
  cmp -s "$packaged" "$work/zip/$name" || fail "the package's $name is not the ZIP's"
done < <(find "$work/msi" -type f -print0)
"$osslsigncode" remove-signature -in "$exe" -out "$work/unsigned.exe" >/dev/null
cmp -s "$work/unsigned.exe" "$tree/bin/TarnvaleLauncherProxy.exe" ||
  fail "the ZIP's exe without its signature is not the built exe"

echo "== the same tree without the opt-in"
"$cmake" "$tree" -DTARNVALE_SIGN_WITHOUT_TIMESTAMP=OFF >/dev/null 2>&1
if "$cmake" --build "$tree" >"$work/untimed.txt" 2>&1; then
  fail "the build signed without a time stamp, unasked"
fi
tr -s ' \n' ' ' <"$work/untimed.txt" |
  grep -qF 'TARNVALE_SIGN_TIMESTAMP_URL is not: a signature without a time stamp stops being valid' ||
  { fail "no reason given"; cat "$work/untimed.txt"; }
for file in "$tree/release/TarnvaleLauncherProxy.exe" "$tree/release/TarnvaleLinkCheck.exe" \
            "$tree/release/TarnvaleSchemeRegistration.dll" \
            "$tree/TarnvaleLauncherProxy-$version-x64.msi"; do
  [ -e "$file" ] && fail "${file#"$tree"/} was left after the failure"
done

((failures == 0)) && echo "all passed"
exit $((failures > 0))
