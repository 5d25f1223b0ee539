#!/usr/bin/env bash
# Builds the game and runs its tests.
#
#   bash scripts/test.sh         the native game: the release build with every native test (rendered ones
#                                under SDL's offscreen driver, no display needed), then the engine and game
#                                unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer
#   bash scripts/test.sh --all   adds the Windows cross-build, run under Wine, the browser build, played
#                                in headless Chromium, and a clang build of the unit tests (what CI runs)
set -euo pipefail
cd "$(dirname "$0")/.."
all=
for arg in "$@"; do
  case $arg in
    --all) all=1 ;;
    *) echo "test.sh: unknown option $arg (use --all)" >&2; exit 2 ;;
  esac
done
bash scripts/bootstrap.sh
jobs=$(nproc)

# The browser tests are registered only for a browser build; an earlier --all run's must not linger.
web_dir=
skip=(-LE windows)
if [[ -n $all ]]; then
  # The first run builds the Windows and the browser libraries into caches (about 6 and 4 minutes);
  # later ones only the changed game files.
  MERVAK_JOBS=$jobs bash scripts/windows.sh
  MERVAK_JOBS=$jobs bash scripts/web.sh
  web_dir=$PWD/build/web
  skip=()
fi
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMERVAK_WEB_DIR="$web_dir" >/dev/null
cmake --build build/release -j"$jobs"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
ctest --test-dir build/release --output-on-failure -j"$jobs" "${skip[@]}"

cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DMERVAK_SANITIZE=ON -DMERVAK_BUILD_BENCH=OFF \
      -DMERVAK_BUILD_TOOLS=OFF >/dev/null
cmake --build build/sanitize -j"$jobs" --target unit_tests
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/sanitize --output-on-failure -j"$jobs" -L unit

# clang 14 is the fuzzer's compiler and the one inside emscripten: a source only GCC takes fails here.
[[ -z $all ]] || MERVAK_JOBS=$jobs bash scripts/clang_check.sh
