#!/usr/bin/env bash
# Fails when a Windows program imports a DLL that Windows itself does not ship, such as the
# compiler's runtime (libstdc++-6.dll, libgcc_s_*.dll, libwinpthread-1.dll) or SDL2.dll: the
# programs are meant to run on their own, copied anywhere.
#
#   tests/windows/system_dlls_test.sh <objdump> <program.exe>...
set -euo pipefail

[ $# -ge 2 ] || {
  echo "usage: $0 <objdump> <program.exe>..." >&2
  exit 2
}
objdump="$1"
shift

# Part of every Windows from 7 on; compared without regard to case, as Windows does.
readonly system_dlls=(
  advapi32 cfgmgr32 comctl32 comdlg32 dwmapi gdi32 imm32 kernel32 msvcrt ole32 oleaut32
  setupapi shell32 shlwapi user32 uxtheme version winmm ws2_32
)

failures=0
for program in "$@"; do
  [ -f "$program" ] || {
    echo "FAIL $program: missing"
    failures=$((failures + 1))
    continue
  }
  imports="$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p')"
  [ -n "$imports" ] || {
    echo "FAIL $program: no imports found; not a Windows program?"
    failures=$((failures + 1))
    continue
  }
  while read -r dll; do
    name="$(echo "${dll%.[dD][lL][lL]}" | tr '[:upper:]' '[:lower:]')"
    if [[ " ${system_dlls[*]} " == *" $name "* ]]; then
      echo "ok   $program imports $dll"
    else
      echo "FAIL $program imports $dll, which Windows does not ship"
      failures=$((failures + 1))
    fi
  done <<<"$imports"
done
[ "$failures" -eq 0 ]
