# Sourced by the build tests that sign (package_build_test.sh, release_build_test.sh). Sets up
# the test's scratch folder $work (removed on exit) with fail() counting into $failures, and
# signing_test_certificate, which makes a throwaway self-signed code-signing certificate in $work
# (cert.pem verifies what it signs) and puts it into the build's signing environment, without a
# time-stamp server.
for tool in openssl "$osslsigncode"; do
  # scripts/setup.sh installs both: a missing one fails the test, it never skips it.
  command -v "$tool" >/dev/null ||
    { echo "FAIL: $tool not found (Debian: openssl and osslsigncode, which scripts/setup.sh installs)"; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

signing_test_certificate() {
  export TARNVALE_SIGN_PASSWORD="pw-$RANDOM$RANDOM-$$"
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Tarnvale test signing" \
    -addext "extendedKeyUsage=codeSigning" -keyout "$work/key.pem" -out "$work/cert.pem" \
    2>/dev/null
  openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -out "$work/cert.p12" \
    -passout env:TARNVALE_SIGN_PASSWORD
  export TARNVALE_SIGN_PKCS12="$work/cert.p12"
  unset TARNVALE_SIGN_TIMESTAMP_URL
}
