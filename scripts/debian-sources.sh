#!/usr/bin/env bash
# shellcheck disable=SC2154 # the sourcing script sets the variables named below
# Shared by the scripts that build the viewer's static SDL2 and libjpeg-turbo for another platform
# from Debian's own source packages: installs what the script needs, makes apt know the sources,
# unpacks each source package once per version, and builds both into a prefix in a cache, named by
# a key that changes with the compilers, the sources and the recipe.
# Sourced, not run. The sourcing script sets these first:
#   log_name        the prefix of its messages
#   cache_root      where the prefixes, their logs and the unpacked sources go
#   recipe_files    its files that say how a prefix is built (itself, the toolchain files); the key
#                   covers them and this file
#   required_files  what a finished prefix holds, relative to it
# and defines these functions:
#   compiler_identity    prints what identifies the compilers, for the key and the marker
#   build_libjpeg_turbo  each is called with cmake_install's leading arguments, and adds the
#   build_sdl2           CMake arguments of its own
set -euo pipefail

for required in log_name cache_root recipe_files required_files; do
  declare -p "$required" >/dev/null 2>&1 || {
    echo "debian-sources.sh: set $required before sourcing it" >&2
    exit 1
  }
done
unset required

readonly source_packages=(libsdl2 libjpeg-turbo)
readonly apt=(apt-get -o DPkg::Lock::Timeout=600)
readonly complete_marker=.complete

# Only what a window with a software surface needs, on every platform: the viewer blits to the
# window surface, so audio, input devices, power and the renderers stay out. The sourcing
# script's build_sdl2 adds its platform's own.
# shellcheck disable=SC2034 # used by the sourcing script
readonly sdl_surface_options=(
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_CCACHE=OFF
  -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF
  -DSDL_POWER=OFF -DSDL_RENDER=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF
  -DSDL_LOCALE=OFF -DSDL_MISC=OFF
)

log() { echo "$log_name: $*" >&2; }
die() {
  log "$*"
  exit 1
}

is_installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

# A package named for another architecture (name:arch) needs dpkg to know that architecture.
add_architecture_of() {
  local package="$1" arch
  [[ "$package" == *:* ]] || return 0
  arch="${package#*:}"
  [ "$arch" != "$(dpkg --print-architecture)" ] || return 0
  dpkg --print-foreign-architectures | grep -qx "$arch" && return 0
  log "adding the $arch architecture for ${package%%:*}"
  dpkg --add-architecture "$arch"
}

install_missing() {
  local missing=() package
  for package in "$@"; do is_installed "$package" || missing+=("$package"); done
  [ ${#missing[@]} -eq 0 ] && return 0
  for package in "${missing[@]}"; do add_architecture_of "$package"; done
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

# Restarts as root when started as a user, installs the packages that are missing, and takes the
# cache's lock: another run may be building the same prefix; wait for it, then reuse its result.
prepare_cache() {
  if [ "$(id -u)" -ne 0 ]; then exec sudo bash "$0"; fi
  install_missing "$@"
  ensure_source_index
  mkdir -p "$cache_root"
  exec 9>"$cache_root/.lock"
  flock 9
}

cache_key() {
  local package
  {
    compiler_identity
    for package in "${source_packages[@]}"; do echo "$package $(source_version "$package")"; done
    cat "${recipe_files[@]}" "${BASH_SOURCE[0]}"
  } | sha256sum | cut -c 1-12
}

# The prefix NAME (an architecture, a target) under KEY.
prefix_path() { echo "$cache_root/$1/$2"; }

is_complete() {
  local prefix="$1" file
  [ -f "$prefix/$complete_marker" ] || return 1
  for file in "${required_files[@]}"; do [ -f "$prefix/$file" ] || return 1; done
}

# Prints the finished prefix NAME; fails when it is not built for the current key.
print_built_prefix() {
  local name="$1" key prefix
  has_source_index || die "apt has no source index; run $0 first"
  key="$(cache_key)"
  prefix="$(prefix_path "$key" "$name")"
  is_complete "$prefix" || die "$prefix is not built; run $0"
  echo "$prefix"
}

# Configures, builds and installs one CMake project into PREFIX, with its output in the log.
#   cmake_install PREFIX TOOLCHAIN SOURCE BUILD_DIR LOG_FILE [CMAKE_ARGUMENT]...
cmake_install() {
  local prefix="$1" toolchain="$2" source="$3" build="$4" log_file="$5"
  shift 5
  logged "$log_file" cmake -S "$source" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@"
  logged "$log_file" cmake --build "$build" -j "$(nproc)"
  logged "$log_file" cmake --install "$build"
}

timed() {
  local what="$1" start=$SECONDS
  shift
  "$@"
  log "$what built in $((SECONDS - start)) s"
}

# Builds the prefix NAME under KEY with the toolchain file, unless it is finished already. The .pc
# and CMake files hold the prefix's path, so it is built in place; the marker, written last, tells
# a whole prefix from one a stopped run left behind.
ensure_prefix() {
  local key="$1" name="$2" toolchain="$3" prefix
  prefix="$(prefix_path "$key" "$name")"
  is_complete "$prefix" && return 0
  local jpeg_source sdl_source
  jpeg_source="$(unpacked_source libjpeg-turbo)"
  sdl_source="$(unpacked_source libsdl2)"
  local build="$cache_root/build/$key-$name" log_file="$cache_root/logs/$key-$name.log"
  rm -rf "$prefix" "$cache_root/build"
  mkdir -p "$cache_root/logs" "$build"
  : >"$log_file"
  timed "$name: libjpeg-turbo" \
    build_libjpeg_turbo "$prefix" "$toolchain" "$jpeg_source" "$build/libjpeg-turbo" "$log_file"
  timed "$name: SDL2" build_sdl2 "$prefix" "$toolchain" "$sdl_source" "$build/sdl2" "$log_file"
  compiler_identity >"$prefix/$complete_marker"
  rm -rf "$build"
}
