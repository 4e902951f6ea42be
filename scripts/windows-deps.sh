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
readonly cache_root=/var/cache/tolmarin/windows-deps
script_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
readonly script_dir
readonly toolchain_dir="$script_dir/../cmake/toolchains"
readonly recipe_files=("${BASH_SOURCE[0]}" "$toolchain_dir"/mingw-*.cmake "$toolchain_dir/dependency-prefix.cmake")
readonly required_files=(
  include/SDL2/SDL.h lib/libSDL2.a lib/libSDL2main.a lib/pkgconfig/sdl2.pc
  include/turbojpeg.h lib/libturbojpeg.a lib/pkgconfig/libturbojpeg.pc
)
readonly log_name=windows-deps
# shellcheck source=scripts/debian-sources.sh
source "$script_dir/debian-sources.sh"

# The compilers and build tools, then what the Wine tests run with. wine32 runs the 32-bit build
# (install_missing adds the i386 architecture for it); without it Wine starts that .exe, does
# nothing and reports 0.
readonly packages=(
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix cmake make nasm dpkg-dev nsis zip
  wine wine64 wine32:i386
  xvfb xauth openbox xdotool
)

triplet() { echo "$1-w64-mingw32"; }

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

# The viewer links the static TurboJPEG library. REQUIRE_SIMD turns a missing nasm into an error
# instead of a slow decoder.
build_libjpeg_turbo() {
  cmake_install "$@" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=ON -DREQUIRE_SIMD=ON \
    -DWITH_TURBOJPEG=ON -DCMAKE_ASM_NASM_COMPILER=nasm
}

# DirectX, WASAPI and XInput stay out too, for fewer DLL imports: SDL's Windows driver shows the
# window surface through GDI. SDL2main stays in, for programs that keep SDL's main().
readonly sdl_windows_options=(
  -DSDL2_DISABLE_SDL2MAIN=OFF -DSDL_DIRECTX=OFF -DSDL_RENDER_D3D=OFF -DSDL_WASAPI=OFF
  -DSDL_XINPUT=OFF
)

build_sdl2() {
  local prefix="$1"
  cmake_install "$@" "${sdl_surface_options[@]}" "${sdl_windows_options[@]}"
  # Built static only, SDL lists the Windows system libraries in Libs, so a plain
  # pkg_check_modules links them. -Dmain=SDL_main goes: it would rename main() in every file,
  # even in a program that defines SDL_MAIN_HANDLED to keep its own main(); SDL_main.h still
  # renames it where it is included.
  local pc="$prefix/lib/pkgconfig/sdl2.pc"
  grep -q '^Libs:.*-lSDL2main.*-luser32' "$pc" || die "$pc does not list the static libraries"
  sed -i 's| -Dmain=SDL_main||' "$pc"
}

print_prefix() {
  local arch="$1"
  [[ " ${architectures[*]} " == *" $arch "* ]] || die "unknown architecture '$arch'"
  command -v "$(triplet "$arch")-g++-posix" >/dev/null || die "not set up; run $0 first"
  print_built_prefix "$arch"
}

main() {
  if [ $# -eq 2 ] && [ "$1" = --print-prefix ]; then
    print_prefix "$2"
    return
  fi
  [ $# -eq 0 ] || die "usage: $0 [--print-prefix ARCH]"
  prepare_cache "${packages[@]}"

  local key arch
  key="$(cache_key)"
  for arch in "${architectures[@]}"; do
    ensure_prefix "$key" "$arch" "$toolchain_dir/mingw-$arch.cmake"
  done
  for arch in "${architectures[@]}"; do echo "$arch $(prefix_path "$key" "$arch")"; done
}

main "$@"
