#!/usr/bin/env bash
# Fuzzes the progress reader with libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer.
#   scripts/fuzz.sh [seconds] [runs]   (default 60 seconds; with runs, it stops after that many inputs
#                                       or the seconds, whichever comes first)
# Builds in build/fuzz with clang. The committed seeds in fuzz/corpus/ are read, never written; new
# inputs grow a working corpus in build/fuzz/corpus and crashing inputs land in build/fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
runs=${2:--1}
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"

CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMERVAK_FUZZ=ON \
  -DMERVAK_BUILD_TESTS=OFF -DMERVAK_BUILD_BENCH=OFF -DMERVAK_BUILD_TOOLS=OFF \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
cmake --build build/fuzz -j"$(nproc)" --target fuzz_progress_reader

mkdir -p build/fuzz/corpus build/fuzz/artifacts
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  build/fuzz/fuzz/fuzz_progress_reader -max_total_time="$seconds" -runs="$runs" -dict=fuzz/progress.dict \
  -artifact_prefix=build/fuzz/artifacts/ -print_final_stats=1 build/fuzz/corpus fuzz/corpus
