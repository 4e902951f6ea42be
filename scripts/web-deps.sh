#!/usr/bin/env bash
# Builds the static SDL2 and libjpeg-turbo that the browser viewer links, for wasm with Debian's
# emscripten, from Debian's own source packages, into a cache outside the source tree. The cache
# key covers emscripten, the two source versions and this recipe (this script, debian-sources.sh
# and the toolchain file), so a finished prefix is reused until one of them changes.
#
#   web-deps.sh                 install what is missing, build what is missing, and print the prefix
#   web-deps.sh --print-prefix  print the prefix; fails when it is not built yet. Needs no root.
#
# Builds as root (through sudo when started as a user), like deps.sh. Nothing is fetched from
# anywhere but apt.
set -euo pipefail
shopt -s inherit_errexit

readonly source_packages=(libsdl2 libjpeg-turbo)
readonly cache_root=/var/cache/tolmarin/web-deps
script_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
readonly script_dir
toolchain="$(cd "$script_dir/../cmake/toolchains" && pwd)/emscripten.cmake"
readonly toolchain
readonly apt=(apt-get -o DPkg::Lock::Timeout=600)
readonly log_name=web-deps
# shellcheck source=scripts/debian-sources.sh
source "$script_dir/debian-sources.sh"

# node runs the configure checks' test programs, and emcc's JavaScript optimiser.
readonly packages=(emscripten cmake make dpkg-dev nodejs)
readonly target=wasm

is_installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

install_packages() {
  local missing=() p
  for p in "${packages[@]}"; do is_installed "$p" || missing+=("$p"); done
  [ ${#missing[@]} -eq 0 ] && return 0
  log "installing: ${missing[*]}"
  "${apt[@]}" update -qq
  DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
}

compiler_identity() {
  emcc --version | head -n 1
  dpkg-query -W -f='${Package} ${Version}\n' emscripten
}

cache_key() {
  local package
  {
    compiler_identity
    for package in "${source_packages[@]}"; do echo "$package $(source_version "$package")"; done
    cat "${BASH_SOURCE[0]}" "$script_dir/debian-sources.sh" "$toolchain"
  } | sha256sum | cut -c 1-12
}

readonly complete_marker=.complete
readonly required_files=(
  include/SDL2/SDL.h lib/libSDL2.a lib/pkgconfig/sdl2.pc
  include/jpeglib.h lib/libjpeg.a
)

is_complete() {
  local prefix="$1" file
  [ -f "$prefix/$complete_marker" ] || return 1
  for file in "${required_files[@]}"; do [ -f "$prefix/$file" ] || return 1; done
}

build_libjpeg_turbo() {
  local source="$1" build="$2" prefix="$3" log_file="$4"
  # No SIMD: libjpeg-turbo has none for wasm.
  logged "$log_file" cmake -S "$source" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
  logged "$log_file" cmake --build "$build" -j "$(nproc)"
  logged "$log_file" cmake --install "$build"
}

# Only what a window with a software surface needs: SDL's emscripten video driver shows the
# window surface in a canvas. No threads: the viewer is built without pthreads, which would need
# cross-origin isolation headers from every server that hosts it. SDL2main stays out: emscripten
# programs keep their own main().
readonly sdl_options=(
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
  -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF
  -DSDL_POWER=OFF -DSDL_RENDER=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF
  -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_FILESYSTEM=OFF -DSDL_THREADS=OFF -DSDL_CCACHE=OFF
)

build_sdl2() {
  local source="$1" build="$2" prefix="$3" log_file="$4"
  logged "$log_file" cmake -S "$source" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "${sdl_options[@]}"
  logged "$log_file" cmake --build "$build" -j "$(nproc)"
  logged "$log_file" cmake --install "$build"
}

build_prefix() {
  local prefix="$1" key="$2" jpeg_source="$3" sdl_source="$4"
  local build="$cache_root/build/$key-$target" log_file="$cache_root/logs/$key-$target.log"
  # The .pc and CMake files hold the prefix's path, so it is built in place; the marker, written
  # last, tells a whole prefix from one a stopped run left behind.
  rm -rf "$prefix" "$cache_root/build"
  mkdir -p "$cache_root/logs" "$build"
  : >"$log_file"
  local start=$SECONDS
  build_libjpeg_turbo "$jpeg_source" "$build/libjpeg-turbo" "$prefix" "$log_file"
  log "libjpeg-turbo built in $((SECONDS - start)) s"
  start=$SECONDS
  build_sdl2 "$sdl_source" "$build/sdl2" "$prefix" "$log_file"
  log "SDL2 built in $((SECONDS - start)) s"
  compiler_identity >"$prefix/$complete_marker"
  rm -rf "$build"
}

print_prefix() {
  command -v emcc >/dev/null || die "not set up; run $0 first"
  has_source_index || die "apt has no source index; run $0 first"
  local prefix
  prefix="$cache_root/$(cache_key)/$target"
  is_complete "$prefix" || die "$prefix is not built; run $0"
  echo "$prefix"
}

main() {
  if [ $# -eq 1 ] && [ "$1" = --print-prefix ]; then
    print_prefix
    return
  fi
  [ $# -eq 0 ] || die "usage: $0 [--print-prefix]"
  if [ "$(id -u)" -ne 0 ]; then exec sudo bash "${BASH_SOURCE[0]}"; fi

  install_packages
  ensure_source_index
  mkdir -p "$cache_root"
  # Another run may be building the same prefix; wait for it, then reuse its result.
  exec 9>"$cache_root/.lock"
  flock 9

  local key prefix jpeg_source sdl_source
  key="$(cache_key)"
  prefix="$cache_root/$key/$target"
  if ! is_complete "$prefix"; then
    jpeg_source="$(unpacked_source libjpeg-turbo)"
    sdl_source="$(unpacked_source libsdl2)"
    build_prefix "$prefix" "$key" "$jpeg_source" "$sdl_source"
  fi
  echo "$prefix"
}

main "$@"
