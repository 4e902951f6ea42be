#!/usr/bin/env bash
# Cross-builds the static SDL2 and libjpeg-turbo that the Windows viewer links, from Debian's own
# source packages with Debian's mingw-w64, into a cache outside the source tree. The cache key
# covers the compilers, the two source versions and this recipe, so a finished prefix is reused
# until one of them changes.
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

# The compilers and build tools, then what the Wine tests run with.
readonly packages=(
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix cmake make nasm dpkg-dev nsis zip
  wine wine64 wine32:i386
  xvfb xauth openbox xdotool
)

log() { echo "windows-deps: $*" >&2; }
die() {
  log "$*"
  exit 1
}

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

has_source_index() {
  apt-cache showsrc --only-source "${source_packages[0]}" 2>/dev/null | grep -q '^Package:'
}

has_source_entry() {
  grep -qsE '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list ||
    grep -qsE '^Types:.*deb-src' /etc/apt/sources.list.d/*.sources
}

# deb-src twins of the distribution's own entries. Entries for other suites (third-party
# repositories) are left out: most publish no sources, and apt-get update would fail on them.
write_source_entries() {
  local codename
  # shellcheck source=/dev/null
  codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
  local sources_text list_text
  sources_text="$(awk -v codename="$codename" '
    function flush() {
      if (types ~ /(^| )deb( |$)/ && enabled != "no" && suites != "") {
        printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n", uris, suites, components
        if (signed != "") printf "Signed-By: %s\n", signed
        printf "\n"
      }
      types = uris = suites = components = signed = enabled = ""
    }
    /^[[:space:]]*$/ { flush(); next }
    /^#/ { next }
    {
      key = $1; sub(/:$/, "", key); value = $0; sub(/^[^:]*:[[:space:]]*/, "", value)
      if (key == "Types") types = value
      else if (key == "URIs") uris = value
      else if (key == "Components") components = value
      else if (key == "Signed-By") signed = value
      else if (key == "Enabled") enabled = tolower(value)
      else if (key == "Suites") {
        n = split(value, list, /[[:space:]]+/)
        for (i = 1; i <= n; i++)
          if (list[i] == codename || index(list[i], codename "-") == 1)
            suites = suites (suites == "" ? "" : " ") list[i]
      }
    }
    END { flush() }' /etc/apt/sources.list.d/*.sources 2>/dev/null || true)"
  list_text="$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
    awk -v codename="$codename" '
      $1 != "deb" { next }
      {
        # The suite is the second field after any [options].
        line = $0; sub(/^deb[[:space:]]+/, "", line)
        if (line ~ /^\[/) { options = line; sub(/\].*/, "]", options); sub(/^\[[^]]*\][[:space:]]*/, "", line) }
        else options = ""
        split(line, fields, /[[:space:]]+/)
        if (fields[2] == codename || index(fields[2], codename "-") == 1)
          print "deb-src " (options == "" ? "" : options " ") line
      }' || true)"
  [ -n "$sources_text$list_text" ] || die "found no $codename entries in the apt sources to copy"
  if [ -n "$sources_text" ]; then
    printf '%s\n' "$sources_text" | tee /etc/apt/sources.list.d/tolmarin-deb-src.sources >/dev/null
  fi
  if [ -n "$list_text" ]; then
    printf '%s\n' "$list_text" | tee /etc/apt/sources.list.d/tolmarin-deb-src.list >/dev/null
  fi
  log "added deb-src entries in /etc/apt/sources.list.d/tolmarin-deb-src.*"
}

ensure_source_index() {
  has_source_index && return 0
  has_source_entry || write_source_entries
  "${apt[@]}" update -qq
  has_source_index || die "apt still knows no source for ${source_packages[0]}"
}

# The newest source version apt knows, as apt-get source would pick it.
source_version() {
  local version newest=""
  for version in $(apt-cache showsrc --only-source "$1" 2>/dev/null | sed -n 's/^Version: //p'); do
    if [ -z "$newest" ] || dpkg --compare-versions "$version" gt "$newest"; then
      newest="$version"
    fi
  done
  echo "$newest"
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
    cat "${BASH_SOURCE[0]}" "$toolchain_dir"/mingw-*.cmake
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

# Unpacks one source package (patches applied) once per version, and prints its folder.
unpacked_source() {
  local package="$1" version folder
  version="$(source_version "$package")"
  [ -n "$version" ] || die "apt names no source version for $package"
  folder="$cache_root/src/${package}_${version#*:}"
  if [ ! -f "$folder/.unpacked" ]; then
    rm -rf "$folder"
    mkdir -p "$folder"
    log "fetching the source of $package $version"
    # The cache belongs to root, which apt's download sandbox user cannot write to.
    (cd "$folder" && apt-get -o APT::Sandbox::User=root source --only-source -qq "$package=$version" >&2)
    find "$folder" -mindepth 1 -maxdepth 1 -type d | grep -q . || die "apt-get source unpacked nothing for $package"
    touch "$folder/.unpacked"
  fi
  find "$folder" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

# Runs a build step with its output in a log, and shows the log's end when it fails.
logged() {
  local log_file="$1"
  shift
  if ! "$@" >>"$log_file" 2>&1; then
    tail -n 40 "$log_file" >&2
    die "failed; the whole log is $log_file"
  fi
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
