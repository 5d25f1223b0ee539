#!/usr/bin/env bash
# Builds the game and runs every test: the release build with all tests (rendered ones under SDL's
# offscreen driver, no display needed), with the Windows cross-build that the windows-labelled tests run
# under Wine, then the engine and game unit tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh
jobs=$(nproc)

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/release -j"$jobs"
# The Windows target is only ever built here, so it is built with every test run: the first run builds its
# libraries into a cache (6 min on 6 cores, 11 on 2), later ones only the changed game files (seconds).
MERVAK_JOBS=$jobs bash scripts/windows.sh
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
ctest --test-dir build/release --output-on-failure -j"$jobs"

cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DMERVAK_SANITIZE=ON -DMERVAK_BUILD_BENCH=OFF \
      -DMERVAK_BUILD_TOOLS=OFF >/dev/null
cmake --build build/sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/sanitize --output-on-failure -j"$jobs" -L unit
