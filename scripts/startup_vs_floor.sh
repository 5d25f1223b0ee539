#!/usr/bin/env bash
# Start-up against its floor, side by side: the game from exec to its first drawn frame
# (`mervak --frames=1`) and the bare window of bench/floor_window.cpp, run alternately by hyperfine
# on all cores and pinned to two (taskset -c 0,1), taking turns in blocks of five runs. Prints both
# medians with their ratio, and the
# peak memory (maximum resident set) of each with its ratio.
#
#   bash scripts/startup_vs_floor.sh [build dir] [runs]      (defaults: build/release, 30 of each)
#
# The game keeps its statistics previews in the user's cache folder, so every start but the first
# shows them without drawing them. MERVAK_BENCH_COLD=1 removes them before each run: the first start.
#
# Needs a display: $DISPLAY when set, else an Xvfb of its own on :$MERVAK_BENCH_DISPLAY (99).
# hyperfine comes with `bash scripts/bootstrap.sh --bench`. Progress goes to a scratch folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${2:-30}
block=5
rounds=$(( (runs + block - 1) / block ))
game="$build/game/mervak"
floor="$build/bench/floor_window"
for f in "$game" "$floor"; do
  [[ -x "$f" ]] || { echo "no $f: build first" >&2; exit 1; }
done
command -v hyperfine >/dev/null || { echo "no hyperfine: bash scripts/bootstrap.sh --bench" >&2; exit 1; }

scratch=$(mktemp -d /tmp/mervak_startup.XXXXXX)
xvfb_pid=""
cleanup() {
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
source scripts/bench_display.sh
export XDG_DATA_HOME="$scratch/data" SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11

kept_previews="${XDG_CACHE_HOME:-$HOME/.cache}/mervak/statistics_previews.bin"
prepare=()
[[ ${MERVAK_BENCH_COLD:-0} == 1 ]] && prepare=(--prepare "rm -f $kept_previews")

measure() {  # label, then the prefix that pins the processes (may be empty)
  local label=$1; shift
  # hyperfine runs one command's runs in a row, so the two take turns in short blocks: a busy
  # spell on the machine then falls on both alike.
  local round
  for round in $(seq 1 "$rounds"); do
    hyperfine -N --style none --warmup 1 --runs "$block" "${prepare[@]}" --export-json "$scratch/$label.$round.json" \
      -n floor "$* $floor" -n game "$* $game --frames=1" >/dev/null 2>&1
  done
  python3 - "$label" "$scratch/$label".*.json <<'PY'
import json, statistics, sys
label, files = sys.argv[1], sys.argv[2:]
times = {"floor": [], "game": []}
for f in files:
    for r in json.load(open(f))["results"]:
        times[r["command"]] += r["times"]
f, g = statistics.median(times["floor"]), statistics.median(times["game"])
print(f"{label:>9}: floor {f*1000:7.1f} ms, game {g*1000:7.1f} ms (medians of {len(times['game'])} runs each), start-up ratio {g/f:.2f}")
PY
}

peak_kb() {  # median maximum resident set of five runs, in kB
  local out=()
  for _ in 1 2 3 4 5; do
    [[ ${MERVAK_BENCH_COLD:-0} == 1 ]] && rm -f "$kept_previews"
    /usr/bin/time -f '%M' -o "$scratch/rss" "$@" >/dev/null 2>&1
    out+=("$(tail -1 "$scratch/rss")")
  done
  printf '%s\n' "${out[@]}" | sort -n | sed -n 3p
}

measure "all cores"
measure "2 cores" taskset -c 0,1
pf=$(peak_kb "$floor")
pg=$(peak_kb "$game" --frames=1)
python3 -c 'import sys; f,g=map(int,sys.argv[1:]); print(f"peak memory: floor {f/1024:.1f} MB, game {g/1024:.1f} MB, ratio {g/f:.2f}")' "$pf" "$pg"
