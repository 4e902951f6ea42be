#!/usr/bin/env bash
# Creates, once, a Wine prefix that the Windows builds are tested in, and prints its path.
#
#   wine-prefix.sh [win64|win32]
#
# win64 (the default) runs both the x86_64 and the i686 program, as 64-bit Windows does; win32 is
# a 32-bit Windows, where an installer must choose the i686 program.
# The prefix lives in the user's cache, outside the source tree, keyed by the Wine version and
# this script, so it is made again only when one of them changes. Needs what
# scripts/windows-deps.sh installs (wine, wine64, wine32:i386). A test that changes the prefix
# (an installer test) should work on a copy.
#
# A test run starts faster with the prefix's server kept alive while it lasts:
#   WINEPREFIX="$(scripts/wine-prefix.sh)" wineserver -p
set -euo pipefail

readonly cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/tolmarin/wine-prefix"
readonly windows_arch="${1:-win64}"

die() {
  echo "wine-prefix: $*" >&2
  exit 1
}

if [ $# -gt 1 ] || [[ "$windows_arch" != win64 && "$windows_arch" != win32 ]]; then
  die "usage: $0 [win64|win32]"
fi
command -v wine >/dev/null || die "wine is missing; run scripts/windows-deps.sh"
# Without wine32 a 32-bit program starts, does nothing and reports success.
dpkg-query -W -f='${Status}' wine32:i386 2>/dev/null | grep -q 'install ok installed' ||
  die "wine32:i386 is missing; run scripts/windows-deps.sh"

key="$({
  wine --version
  dpkg-query -W -f='${Package} ${Version}\n' wine64 wine32:i386
  cat "${BASH_SOURCE[0]}"
} | sha256sum | cut -c 1-12)"
readonly prefix="$cache_root/$key-$windows_arch"
readonly marker="$prefix/.complete"

if [ ! -f "$marker" ]; then
  # Wine's start-up programs (explorer, the services) want a display; without one a 32-bit
  # prefix's first start has them fail or crash.
  if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24" bash "${BASH_SOURCE[0]}" "$@"
  fi
  mkdir -p "$cache_root"
  exec 9>"$cache_root/.lock"
  flock 9
  if [ ! -f "$marker" ]; then
    rm -rf "$prefix"
    export WINEPREFIX="$prefix" WINEARCH="$windows_arch" WINEDEBUG=-all
    # Mono and Gecko are not needed, and the prefix would otherwise ask to download them. Menu
    # entries for the host's desktop are not wanted either.
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    echo "wine-prefix: creating $prefix" >&2
    wineboot --init >/dev/null 2>&1
    # A crashing program ends with a status instead of waiting on a dialog nobody will close.
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
      >/dev/null 2>&1
    # Shortcuts an installer makes stay inside the prefix, out of the host's menus.
    wine reg add 'HKCU\Software\Wine\DllOverrides' /v winemenubuilder.exe /t REG_SZ /d '' /f \
      >/dev/null 2>&1
    wineserver --wait
    [ -f "$prefix/system.reg" ] || die "wineboot made no prefix in $prefix"
    touch "$marker"
  fi
fi
echo "$prefix"
