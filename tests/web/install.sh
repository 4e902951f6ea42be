#!/usr/bin/env bash
# Installs what the browser tests and the browser benchmark need: puppeteer-core from
# tests/web/package-lock.json (offline once it is in npm's cache) and Debian's Chromium.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
readonly chromium=/usr/bin/chromium

sudo_if_needed=()
if [[ "$(id -u)" -ne 0 ]]; then sudo_if_needed=(sudo); fi
apt_install() {
  "${sudo_if_needed[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_if_needed[@]}" apt-get -o DPkg::Lock::Timeout=600 \
    install -y -qq "$@"
}

# Debian packs npm apart from node; a node that brings its own npm keeps it.
if ! command -v npm >/dev/null; then apt_install npm; fi

# Again whenever the lock is newer than what was installed from it.
if [[ ! -d "$here/node_modules" || "$here/package-lock.json" -nt "$here/node_modules" ]]; then
  (cd "$here" && npm ci --no-audit --no-fund)
  touch "$here/node_modules"
fi

if [[ ! -x "$chromium" ]]; then apt_install chromium; fi
