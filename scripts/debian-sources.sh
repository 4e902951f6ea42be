#!/usr/bin/env bash
# shellcheck disable=SC2154 # the sourcing script sets the variables named below
# Shared by the scripts that build dependencies from Debian's own source packages: makes apt know
# the sources, unpacks one source package once per version, and runs build steps into a log.
# Sourced, not run. The sourcing script sets these first:
#   log_name         the prefix of its messages
#   cache_root       where the unpacked sources go (under src/)
#   apt              the apt-get command, as an array
#   source_packages  the source packages it builds; the first one tells whether apt knows sources
set -euo pipefail

for required in log_name cache_root apt source_packages; do
  declare -p "$required" >/dev/null 2>&1 || {
    echo "debian-sources.sh: set $required before sourcing it" >&2
    exit 1
  }
done
unset required

log() { echo "$log_name: $*" >&2; }
die() {
  log "$*"
  exit 1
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
