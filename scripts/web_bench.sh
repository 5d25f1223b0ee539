#!/usr/bin/env bash
# The browser build's benchmarks in one run, beside their references (bench/web/run.js): download,
# first menu frame against a bare WebGL2 page, processor time at rest, a round's frame rate against the
# native game's. Needs build/web (scripts/web.sh) and the native release build's bench_round; the
# native round runs on $DISPLAY or an Xvfb of its own.
#   bash scripts/web_bench.sh [--runs=N] [--json=FILE] [--only=startup]
set -euo pipefail
cd "$(dirname "$0")/.."
[[ -f build/web/index.html || -n "${MERVAK_WEB_DIR:-}" ]] || { echo "web_bench.sh: no build/web (run scripts/web.sh)" >&2; exit 1; }
[[ -x build/release/bench/bench_round || -n "${MERVAK_BENCH_ROUND:-}" ]] ||
  { echo "web_bench.sh: no build/release/bench/bench_round (build the release tree)" >&2; exit 1; }
NODE_PATH=$(bash tests/web/install_deps.sh)
export NODE_PATH MERVAK_DATA_DIR=$PWD
trap '[[ -n "${xvfb_pid:-}" ]] && kill "$xvfb_pid" 2>/dev/null || true' EXIT
source scripts/bench_display.sh
node bench/web/run.js "$@"
