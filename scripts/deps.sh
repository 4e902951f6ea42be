#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the tools need, when any is missing.
# (dpkg-dev and file: the Debian package works out its dependencies with them. lintian, appstream,
# desktop-file-utils, man-db and groff-base: the package test checks the package with them.
# clang-tidy, cppcheck and python3: scripts/lint.sh.)
set -euo pipefail

packages=(
  build-essential cmake pkg-config dpkg-dev file
  libsdl2-dev libturbojpeg0-dev libcairo2-dev
  libx11-dev libxtst-dev xvfb xauth
  libgtest-dev valgrind
  lintian appstream desktop-file-utils man-db groff-base
  clang-tidy cppcheck python3
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get -o DPkg::Lock::Timeout=600 update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
