#!/usr/bin/env bash
# Processor time of the game at rest: started in a window, left alone for a settling time, then
# its user and system time over the next 10 s (all threads, the software renderer's included).
#
#   bash scripts/rest_cpu.sh [game binary] [settle seconds] [-- game arguments]
#
# Needs a display: $DISPLAY when set, else an Xvfb of its own on :$MERVAK_BENCH_DISPLAY (99).
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/release/game/mervak}
settle=${2:-4}
shift $(( $# > 2 ? 2 : $# ))
[[ "${1:-}" == "--" ]] && shift
scratch=$(mktemp -d /tmp/mervak_rest.XXXXXX)
xvfb_pid="" game_pid=""
cleanup() {
  [[ -n "$game_pid" ]] && kill "$game_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
source scripts/bench_display.sh
export XDG_DATA_HOME="$scratch/data" SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} SDL_VIDEODRIVER=x11
"$game" "$@" >/dev/null 2>&1 &
game_pid=$!
sleep "$settle"
ticks() { awk '{ print $14 + $15 }' "/proc/$game_pid/stat"; }
hz=$(getconf CLK_TCK)
t0=$(ticks); s0=$(date +%s.%N)
sleep 10
t1=$(ticks); s1=$(date +%s.%N)
python3 -c 'import sys; t0,t1,hz,s0,s1=map(float,sys.argv[1:]); cpu=(t1-t0)/hz; print(f"processor time over {s1-s0:.1f} s at rest: {cpu:.2f} s ({100*cpu/(s1-s0):.1f} % of one core)")' "$t0" "$t1" "$hz" "$s0" "$s1"
