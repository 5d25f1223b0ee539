#!/usr/bin/env bash
# Builds the engine, the game and its tests with clang 14 (the fuzzer's compiler, and the one inside
# Debian's emscripten) in build/clang, and runs the unit tests there: a source only GCC accepts fails
# here, not first in the fuzzer's or the web build.
#   scripts/clang_check.sh
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${MERVAK_JOBS:-$(nproc)}
cc=$(command -v clang-14 || command -v clang)
cxx=$(command -v clang++-14 || command -v clang++)

CC=$cc CXX=$cxx cmake -S . -B build/clang -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMERVAK_BUILD_BENCH=OFF \
  -DMERVAK_BUILD_TOOLS=OFF >/dev/null
cmake --build build/clang -j"$jobs" --target unit_tests
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  ctest --test-dir build/clang --output-on-failure -j"$jobs" -L unit
