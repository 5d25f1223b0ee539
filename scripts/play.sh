#!/usr/bin/env bash
# Builds the game and starts it. Extra arguments go to the game (`scripts/play.sh -- --self-test`).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j"$(nproc)" --target mervak
exec ./build/release/game/mervak "$@"
