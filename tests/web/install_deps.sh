#!/usr/bin/env bash
# Installs the browser checks' node packages (the DevTools client, a PNG reader) with `npm ci` from the
# committed lock file into a cache outside the checkout, one folder per lock file, and prints the folder
# to put on NODE_PATH. A second run with the same lock file only prints it. No browser is downloaded:
# the checks drive Debian's chromium.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
command -v node >/dev/null || { echo "install_deps.sh: node is missing" >&2; exit 1; }
command -v npm >/dev/null || { echo "install_deps.sh: npm is missing" >&2; exit 1; }
key=$(cat "$here/package.json" "$here/package-lock.json" | sha256sum | cut -c1-16)
dest=${MERVAK_WEB_NODE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/mervak/web-node}/$key
mkdir -p "$(dirname "$dest")"
exec 9>"$dest.lock"
flock 9  # checks started side by side install once
if [[ ! -f "$dest/.installed" ]]; then
  rm -rf "$dest.tmp"
  mkdir -p "$dest.tmp"
  cp "$here/package.json" "$here/package-lock.json" "$dest.tmp/"
  (cd "$dest.tmp" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >&2)
  touch "$dest.tmp/.installed"
  rm -rf "$dest"
  mv "$dest.tmp" "$dest"
fi
echo "$dest/node_modules"
