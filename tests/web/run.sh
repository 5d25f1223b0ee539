#!/usr/bin/env bash
# Runs one group of the browser checks: tests/web/run.sh NAME runs tests/web/NAME.test.js with the
# checks' node packages on NODE_PATH (installed on first use by install_deps.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
command -v chromium >/dev/null || [[ -x "${MERVAK_CHROMIUM:-}" ]] ||
  { echo "run.sh: Debian's chromium is missing (apt-get install chromium)" >&2; exit 1; }
NODE_PATH=$(bash "$here/install_deps.sh")
export NODE_PATH
exec node --test "$here/$1.test.js"
