#!/usr/bin/env bash
# Builds the static SDL2 and libjpeg-turbo that the browser viewer links, for wasm with Debian's
# emscripten, from Debian's own source packages, into a cache outside the source tree. The cache
# key covers emscripten, the two source versions and this recipe (this script, debian-sources.sh
# and the toolchain files), so a finished prefix is reused until one of them changes.
#
#   web-deps.sh                 install what is missing, build what is missing, and print the prefix
#   web-deps.sh --print-prefix  print the prefix; fails when it is not built yet. Needs no root.
#
# Builds as root (through sudo when started as a user), like deps.sh. Nothing is fetched from
# anywhere but apt.
set -euo pipefail
shopt -s inherit_errexit

readonly target=wasm
readonly cache_root=/var/cache/tolmarin/web-deps
script_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
readonly script_dir
toolchain_file="$(cd "$script_dir/../cmake/toolchains" && pwd)/emscripten.cmake"
readonly toolchain_file
readonly recipe_files=("${BASH_SOURCE[0]}" "$toolchain_file" "$script_dir/../cmake/toolchains/dependency-prefix.cmake")
readonly required_files=(
  include/SDL2/SDL.h lib/libSDL2.a lib/pkgconfig/sdl2.pc
  include/turbojpeg.h lib/libturbojpeg.a lib/pkgconfig/libturbojpeg.pc
)
readonly log_name=web-deps
# shellcheck source=scripts/debian-sources.sh
source "$script_dir/debian-sources.sh"

# node runs the configure checks' test programs, and emcc's JavaScript optimiser.
readonly packages=(emscripten cmake make dpkg-dev nodejs)

compiler_identity() {
  # sed reads to the end: emcc fails on a broken pipe when its reader leaves after the first line.
  emcc --version | sed -n 1p
  dpkg-query -W -f='${Package} ${Version}\n' emscripten
}

# The viewer links the static TurboJPEG library. No SIMD: libjpeg-turbo has none for wasm.
build_libjpeg_turbo() {
  cmake_install "$@" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=ON
}

# SDL's emscripten video driver shows the window surface in a canvas. No threads: the viewer is
# built without pthreads, which would need cross-origin isolation headers from every server that
# hosts it. SDL2main stays out: emscripten programs keep their own main().
build_sdl2() {
  cmake_install "$@" "${sdl_surface_options[@]}" \
    -DSDL2_DISABLE_SDL2MAIN=ON -DSDL_FILESYSTEM=OFF -DSDL_THREADS=OFF
}

main() {
  if [ $# -eq 1 ] && [ "$1" = --print-prefix ]; then
    command -v emcc >/dev/null || die "not set up; run $0 first"
    print_built_prefix "$target"
    return
  fi
  [ $# -eq 0 ] || die "usage: $0 [--print-prefix]"
  prepare_cache "${packages[@]}"

  local key
  key="$(cache_key)"
  ensure_prefix "$key" "$target" "$toolchain_file"
  prefix_path "$key" "$target"
}

main "$@"
