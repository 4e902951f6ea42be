#!/usr/bin/env bash
# Cross-builds the static SDL2 and libjpeg-turbo that the Windows viewer links, from Debian's own
# source packages with Debian's mingw-w64, into a cache outside the source tree. The cache key
# covers the compilers, the two source versions and this recipe (this script, debian-sources.sh and
# the toolchain files), so a finished prefix is reused until one of them changes.
#
#   windows-deps.sh                      install what is missing, build what is missing, and print
#                                        "<arch> <prefix>" for each architecture
#   windows-deps.sh --print-prefix ARCH  print ARCH's prefix (i686 or x86_64); fails when it has
#                                        not been built yet. Needs no root.
#
# Builds as root (through sudo when started as a user), like deps.sh. Nothing is fetched from anywhere but apt.
set -euo pipefail
shopt -s inherit_errexit

readonly architectures=(i686 x86_64)
readonly source_packages=(libsdl2 libjpeg-turbo)
readonly cache_root=/var/cache/tolmarin/windows-deps
script_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
readonly script_dir
readonly toolchain_dir="$script_dir/../cmake/toolchains"
readonly apt=(apt-get -o DPkg::Lock::Timeout=600)
readonly log_name=windows-deps
# shellcheck source=scripts/debian-sources.sh
source "$script_dir/debian-sources.sh"

# The compilers and build tools, then what the Wine tests run with.
readonly packages=(
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix cmake make nasm dpkg-dev nsis zip
  wine wine64 wine32:i386
  xvfb xauth openbox xdotool
)

triplet() { echo "$1-w64-mingw32"; }

is_installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

install_packages() {
  local missing=() p
  for p in "${packages[@]}"; do is_installed "$p" || missing+=("$p"); done
  [ ${#missing[@]} -eq 0 ] && return 0
  # wine32 runs the 32-bit build; without it Wine starts that .exe, does nothing and reports 0.
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    log "adding the i386 architecture for wine32"
    dpkg --add-architecture i386
  fi
  log "installing: ${missing[*]}"
  "${apt[@]}" update -qq
  DEBIAN_FRONTEND=noninteractive "${apt[@]}" install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
}

compiler_identity() {
  local arch
  for arch in "${architectures[@]}"; do
    "$(triplet "$arch")-g++-posix" --version | head -n 1
    dpkg-query -W -f='${Package} ${Version}\n' "g++-mingw-w64-${arch//_/-}-posix" \
      "mingw-w64-${arch//_/-}-dev"
  done
  nasm -v
  cmake --version | head -n 1
}

cache_key() {
  local package
  {
    compiler_identity
    for package in "${source_packages[@]}"; do echo "$package $(source_version "$package")"; done
    cat "${BASH_SOURCE[0]}" "$script_dir/debian-sources.sh" "$toolchain_dir"/mingw-*.cmake
  } | sha256sum | cut -c 1-12
}

readonly complete_marker=.complete
readonly required_files=(
  include/SDL2/SDL.h lib/libSDL2.a lib/libSDL2main.a lib/pkgconfig/sdl2.pc
  include/jpeglib.h lib/libjpeg.a
)

is_complete() {
  local prefix="$1" file
  [ -f "$prefix/$complete_marker" ] || return 1
  for file in "${required_files[@]}"; do [ -f "$prefix/$file" ] || return 1; done
}

build_libjpeg_turbo() {
  local source="$1" build="$2" prefix="$3" arch="$4" log_file="$5"
  # REQUIRE_SIMD turns a missing nasm into an error instead of a slow decoder.
  logged "$log_file" cmake -S "$source" -B "$build" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain_dir/mingw-$arch.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=ON -DREQUIRE_SIMD=ON \
    -DWITH_TURBOJPEG=OFF -DCMAKE_ASM_NASM_COMPILER=nasm
  logged "$log_file" cmake --build "$build" -j "$(nproc)"
  logged "$log_file" cmake --install "$build"
}

# Only what a window with a software surface needs. Audio, joystick, haptic, sensor, power and
# the renderers stay out: fewer DLL imports, and the viewer blits to the window surface, which
# SDL's Windows driver then shows through GDI. SDL2main stays in, for programs that keep SDL's
# main().
readonly sdl_options=(
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=OFF
  -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF
  -DSDL_POWER=OFF -DSDL_RENDER=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF
  -DSDL_DIRECTX=OFF -DSDL_RENDER_D3D=OFF -DSDL_WASAPI=OFF -DSDL_XINPUT=OFF -DSDL_LOCALE=OFF
  -DSDL_MISC=OFF -DSDL_CCACHE=OFF
)

build_sdl2() {
  local source="$1" build="$2" prefix="$3" arch="$4" log_file="$5"
  logged "$log_file" cmake -S "$source" -B "$build" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain_dir/mingw-$arch.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "${sdl_options[@]}"
  logged "$log_file" cmake --build "$build" -j "$(nproc)"
  logged "$log_file" cmake --install "$build"
  # Built static only, SDL lists the Windows system libraries in Libs, so a plain
  # pkg_check_modules links them. -Dmain=SDL_main goes: it would rename main() in every file,
  # even in a program that defines SDL_MAIN_HANDLED to keep its own main(); SDL_main.h still
  # renames it where it is included.
  local pc="$prefix/lib/pkgconfig/sdl2.pc"
  grep -q '^Libs:.*-lSDL2main.*-luser32' "$pc" || die "$pc does not list the static libraries"
  sed -i 's| -Dmain=SDL_main||' "$pc"
}

build_architecture() {
  local arch="$1" prefix="$2" key="$3" jpeg_source="$4" sdl_source="$5"
  local build="$cache_root/build/$key-$arch" log_file="$cache_root/logs/$key-$arch.log"
  # The .pc and CMake files hold the prefix's path, so it is built in place; the marker, written
  # last, tells a whole prefix from one a stopped run left behind.
  rm -rf "$prefix" "$cache_root/build"
  mkdir -p "$cache_root/logs" "$build"
  : >"$log_file"
  local start=$SECONDS
  build_libjpeg_turbo "$jpeg_source" "$build/libjpeg-turbo" "$prefix" "$arch" "$log_file"
  log "$arch: libjpeg-turbo built in $((SECONDS - start)) s"
  start=$SECONDS
  build_sdl2 "$sdl_source" "$build/sdl2" "$prefix" "$arch" "$log_file"
  log "$arch: SDL2 built in $((SECONDS - start)) s"
  compiler_identity >"$prefix/$complete_marker"
  rm -rf "$build"
}

print_prefix() {
  local arch="$1"
  [[ " ${architectures[*]} " == *" $arch "* ]] || die "unknown architecture '$arch'"
  command -v "$(triplet "$arch")-g++-posix" >/dev/null || die "not set up; run $0 first"
  has_source_index || die "apt has no source index; run $0 first"
  local prefix
  prefix="$cache_root/$(cache_key)/$arch"
  is_complete "$prefix" || die "$prefix is not built; run $0"
  echo "$prefix"
}

main() {
  if [ $# -eq 2 ] && [ "$1" = --print-prefix ]; then
    print_prefix "$2"
    return
  fi
  [ $# -eq 0 ] || die "usage: $0 [--print-prefix ARCH]"
  if [ "$(id -u)" -ne 0 ]; then exec sudo bash "${BASH_SOURCE[0]}"; fi

  install_packages
  ensure_source_index
  mkdir -p "$cache_root"
  # Another run may be building the same prefix; wait for it, then reuse its result.
  exec 9>"$cache_root/.lock"
  flock 9

  local key arch jpeg_source="" sdl_source=""
  key="$(cache_key)"
  for arch in "${architectures[@]}"; do
    is_complete "$cache_root/$key/$arch" && continue
    [ -n "$jpeg_source" ] || jpeg_source="$(unpacked_source libjpeg-turbo)"
    [ -n "$sdl_source" ] || sdl_source="$(unpacked_source libsdl2)"
    build_architecture "$arch" "$cache_root/$key/$arch" "$key" "$jpeg_source" "$sdl_source"
  done
  for arch in "${architectures[@]}"; do echo "$arch $cache_root/$key/$arch"; done
}

main "$@"
