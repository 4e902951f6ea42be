#!/usr/bin/env bash
# Cross-builds the viewer for Windows with Debian's mingw-w64: build-windows/i686/tolmarin.exe
# (32-bit) and build-windows/x86_64/tolmarin.exe (64-bit), a zip of each in dist/, and the
# installer dist/tolmarin-<version>-setup.exe holding both. Installs what it needs, like the
# README's other commands; the static SDL2 and libjpeg-turbo come from a cache outside the tree.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

readonly architectures=(i686 x86_64)
readonly out=build-windows
jobs="$(nproc)"
readonly jobs

bash scripts/deps.sh
bash scripts/windows-deps.sh >/dev/null

# The embedding tools run during the build, so they are built for this machine first.
cmake -S . -B "$out/host" -DCMAKE_BUILD_TYPE=Release
cmake --build "$out/host" -j "$jobs" --target tolmarin_embed tolmarin_embed_icon

for arch in "${architectures[@]}"; do
  cmake -S . -B "$out/$arch" -DCMAKE_BUILD_TYPE=Release -DTOLMARIN_WERROR=ON \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/mingw-$arch.cmake" \
    -DTOLMARIN_WINDOWS_DEPS="$(bash scripts/windows-deps.sh --print-prefix "$arch")" \
    -DTOLMARIN_HOST_TOOLS_DIR="$PWD/$out/host/tools/embed"
  cmake --build "$out/$arch" -j "$jobs" --target tolmarin windows_zip
  # The installer carries the programs without their symbols.
  mkdir -p "$out/$arch/stripped"
  "$arch-w64-mingw32-strip" -o "$out/$arch/stripped/tolmarin.exe" "$out/$arch/tolmarin.exe"
done

mkdir -p dist
makensis -V2 -DEXE_I686="$PWD/$out/i686/stripped/tolmarin.exe" \
  -DEXE_X86_64="$PWD/$out/x86_64/stripped/tolmarin.exe" -DOUTPUT_DIR="$PWD/dist" \
  -DICON="$PWD/$out/x86_64/ui/tolmarin.ico" packaging/windows/installer.nsi
ls -l "$out"/*/tolmarin.exe dist/
