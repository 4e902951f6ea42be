#!/usr/bin/env bash
# Installs and uninstalls the Windows installer silently under Wine, on a 64-bit and a 32-bit
# Windows, and checks what each leaves behind: the program for that machine in Program Files,
# the Start-menu shortcut, the Add/Remove Programs entry, and after uninstalling, none of them and
# no other file.
#
#   tests/windows/installer_test.sh <tolmarin-x.y.z-setup.exe> <i686 tolmarin.exe> <x86_64 tolmarin.exe>
#
# Works on copies of the cached prefixes from scripts/wine-prefix.sh, on an Xvfb of its own when
# DISPLAY is not set. Prints one line per check and exits non-zero when any fails.
set -euo pipefail

[ $# -eq 3 ] || {
  echo "usage: $0 <setup.exe> <i686 exe> <x86_64 exe>" >&2
  exit 2
}
# Wine's start-up programs want a display, even for a silent installer.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" bash "${BASH_SOURCE[0]}" "$@"
fi
setup="$(realpath "$1")"
exe_i686="$(realpath "$2")"
exe_x86_64="$(realpath "$3")"
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
readonly setup exe_i686 exe_x86_64 repo
readonly uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tolmarin'

failures=0
check() {
  local what="$1"
  shift
  if "$@"; then
    echo "ok   $what"
  else
    echo "FAIL $what"
    failures=$((failures + 1))
  fi
}

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A private prefix to install into. Wine's own programs and libraries (1.3 GB, never written) are
# hard links into the cached prefix; everything else, the registry among it, is copied.
copy_prefix() {
  local source="$1" target="$2"
  cp -al "$source" "$target"
  (cd "$source" && find . -type f ! -iregex '.*\.\(dll\|exe\|drv\|sys\|ocx\|cpl\|acm\|ax\|tlb\|ds\|msstyles\|ttf\)') |
    while IFS= read -r file; do cp -a --remove-destination "$source/$file" "$target/$file"; done
}

# Every file under drive_c, less the user's temporary folder, which the uninstaller runs from.
list_files() {
  (cd "$1/drive_c" && find . -path './users/*/Temp' -prune -o -print | sort)
}

registry_value() {
  wine reg query "$uninstall_key" /v "$1" /reg:64 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$1 *REG_[A-Z_]* *//p"
}

has_registry_key() { wine reg query "$uninstall_key" /reg:64 >/dev/null 2>&1; }
lacks_registry_key() { ! has_registry_key; }
same_file() { cmp -s "$1" "$2"; }
lacks_path() { [ ! -e "$1" ]; }
equals() { [ "$1" = "$2" ]; }
# A link file names its target both in the ANSI code page and in UTF-16.
# (grep reads to the end: with -q it would stop early, and pipefail would see strings fail.)
shortcut_points_to() { { strings -a "$1" && strings -a -el "$1"; } | grep -iF "$2" >/dev/null; }

# One Windows: install, check, uninstall, check again.
run_on() {
  local windows_arch="$1" program_arch="$2" expected_exe="$3"
  local prefix="$work/$windows_arch"
  copy_prefix "$("$repo/scripts/wine-prefix.sh" "$windows_arch")" "$prefix"
  export WINEPREFIX="$prefix" WINEDEBUG=-all
  local program_files="$prefix/drive_c/Program Files/Tolmarin"
  local shortcut="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tolmarin.lnk"
  echo "# $windows_arch"

  list_files "$prefix" >"$work/before"
  wine "$setup" /S
  wineserver --wait
  check "$windows_arch: the $program_arch program is installed" \
    same_file "$program_files/tolmarin.exe" "$expected_exe"
  check "$windows_arch: uninstaller installed" test -f "$program_files/uninstall.exe"
  check "$windows_arch: Start-menu shortcut to the program" \
    shortcut_points_to "$shortcut" 'C:\Program Files\Tolmarin\tolmarin.exe'
  check "$windows_arch: uninstall entry named" equals "$(registry_value DisplayName)" Tolmarin
  check "$windows_arch: uninstall entry runs the uninstaller" \
    equals "$(registry_value UninstallString)" '"C:\Program Files\Tolmarin\uninstall.exe"'
  check "$windows_arch: uninstall entry has a quiet form" \
    equals "$(registry_value QuietUninstallString)" '"C:\Program Files\Tolmarin\uninstall.exe" /S'

  wine "C:\\Program Files\\Tolmarin\\uninstall.exe" /S
  # The uninstaller reruns itself from the temporary folder and returns at once; wait for it.
  wineserver --wait
  check "$windows_arch: program folder removed" lacks_path "$program_files"
  check "$windows_arch: shortcut removed" lacks_path "$shortcut"
  check "$windows_arch: uninstall entry removed" lacks_registry_key
  list_files "$prefix" >"$work/after"
  check "$windows_arch: no file left behind" diff -u "$work/before" "$work/after"
  wineserver --kill
  unset WINEPREFIX
}

run_on win64 x86_64 "$exe_x86_64"
run_on win32 i686 "$exe_i686"

[ "$failures" -eq 0 ] && echo "all passed" || echo "$failures failed"
[ "$failures" -eq 0 ]
