#!/usr/bin/env bash
# Installs what the browser tests and the browser benchmark need: puppeteer-core from
# tests/web/package-lock.json (offline once it is in npm's cache) and Debian's Chromium.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
readonly chromium=/usr/bin/chromium

# Again whenever the lock is newer than what was installed from it.
if [[ ! -d "$here/node_modules" || "$here/package-lock.json" -nt "$here/node_modules" ]]; then
  (cd "$here" && npm ci --no-audit --no-fund)
  touch "$here/node_modules"
fi

if [[ ! -x "$chromium" ]]; then
  sudo_if_needed=()
  if [[ "$(id -u)" -ne 0 ]]; then sudo_if_needed=(sudo); fi
  "${sudo_if_needed[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_if_needed[@]}" apt-get install -y chromium
fi
