#!/usr/bin/env bash
# Installs what a Debian 12 machine is missing to build and test the proxy, then builds it.
# Run as root or with sudo available.
set -euo pipefail
cd "$(dirname "$0")/.."

# The test installation is 32-bit, as the real one is: its programs are built with the i686
# toolchain and run under WoW64, which Wine gets from wine32 (an i386 package).
packages=(cmake make g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64 googletest
          g++-mingw-w64-i686-posix binutils-mingw-w64-i686 wine32:i386)
# The tests read the link check's JSON with nlohmann/json (header-only).
packages+=(nlohmann-json3-dev)
# The installer package: built by wixl, finished and its contents checked with msitools, signed
# by osslsigncode.
packages+=(wixl msitools osslsigncode openssl)
# The kits' sample installers: NSIS's makensis; Inno Setup's compiler from the npm package pinned
# in packaging/inno/package-lock.json (npm ci into the build tree), run under Wine; the kit tests
# run those installers with a display of their own (xvfb-run). The workflow check's validator is
# an npm package too (tests/build/workflow_check/). A Node.js that brings its own npm (not
# Debian's) is kept.
packages+=(nsis xvfb xauth)
# scripts/check_installer.sh reads the link check's JSON report with jq.
packages+=(jq)
# The link check's window test presses its buttons with xdotool and keeps screenshots taken with
# ImageMagick's import.
packages+=(xdotool imagemagick)
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
# The reproducibility check copies the tree's files as git lists them; the release test reads the
# release ZIP with unzip.
packages+=(git unzip)
# The second compiler (the clang-wine preset) and the format and lint checks, version 14 each.
packages+=(clang-14 lld-14 llvm-14 clang-format-14 clang-tidy-14)
missing=()
for p in "${packages[@]}"; do
  # Read whole, never through a pipe into grep -q, which under pipefail may fail the writer.
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ $status == *'install ok installed'* ]] || missing+=("$p")
done
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
if ! grep -qx i386 <<<"$(dpkg --print-foreign-architectures)"; then
  echo "Adding the i386 architecture (for wine32)"
  "${sudo[@]}" dpkg --add-architecture i386
fi
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
fi

cmake --preset mingw-wine >/dev/null
cmake --build --preset mingw-wine --parallel "$(nproc)"
