#!/usr/bin/env bash
# Builds the browser viewer with Debian's emscripten into dist/web/: the page, and the program at
# scales 1 and 2 (tolmarin.js/.wasm, tolmarin-2x.js/.wasm). Installs what it needs, like the
# README's other commands; the wasm SDL2 and libjpeg-turbo come from a cache outside the tree.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

readonly start=$SECONDS
readonly out=build-web
readonly dist=dist/web
jobs="$(nproc)"
readonly jobs

bash scripts/deps.sh
bash scripts/web-deps.sh >/dev/null
web_deps="$(bash scripts/web-deps.sh --print-prefix)"
readonly web_deps

# The embedding tools run during the build, so they are built for this machine first.
cmake -S . -B "$out/host" -DCMAKE_BUILD_TYPE=Release
cmake --build "$out/host" -j "$jobs" --target tolmarin_embed tolmarin_embed_icon

cmake -S . -B "$out/wasm" -DCMAKE_BUILD_TYPE=Release -DTOLMARIN_WERROR=ON \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/emscripten.cmake" \
  -DTOLMARIN_WEB_DEPS="$web_deps" -DTOLMARIN_HOST_TOOLS_DIR="$PWD/$out/host/tools/embed"
cmake --build "$out/wasm" -j "$jobs" --target web_dist

ls -l "$dist"
echo "web-build: $dist built in $((SECONDS - start)) s"
