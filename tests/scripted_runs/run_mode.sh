#!/usr/bin/env bash
# Runs one scripted mode of the real game in a scratch home and checks what a script relies on: exit
# status 0, the mode's success line, the screenshots it saves (when drawn), the player's own progress
# file left alone, and nothing of the run's own progress left behind.
#   run_mode.sh BINARY "SUCCESS LINE" SHOTS [game and runtime arguments...]
set -u
binary=$1 expected=$2 shots=$3
shift 3
scratch=$(mktemp -d "${TMPDIR:-/tmp}/mervak-mode.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export XDG_DATA_HOME="$scratch/data" HOME="$scratch/home" XDG_CACHE_HOME="$scratch/home/.cache"
mkdir -p "$HOME" "$XDG_DATA_HOME/mervak"
echo '{"version": 3, "total_points": 77, "counts": {}}' >"$XDG_DATA_HOME/mervak/progress.json"
cp "$XDG_DATA_HOME/mervak/progress.json" "$scratch/player.json"

# Runs that save pictures save them in the scratch folder; a headless run cannot be given one.
shots_arg=()
[ "$shots" -gt 0 ] && shots_arg=("--capture-dir=$scratch/shots")
output=$(timeout 300 "$binary" "$@" "${shots_arg[@]}" 2>&1)
status=$?
printf '%s\n' "$output" | grep -v '^ALSA lib'
fail() { echo "FAILED: $*"; exit 1; }
[ "$status" -eq 0 ] || fail "exit status $status"
printf '%s\n' "$output" | grep -qxF -- "$expected" || fail "no line \"$expected\""
cmp -s "$scratch/player.json" "$XDG_DATA_HOME/mervak/progress.json" || fail "the player's progress file changed"
left=$(cd "$XDG_DATA_HOME/mervak" && ls -A | grep '^test_progress_')
[ -z "$left" ] || fail "the run left its progress behind: $left"
found=$(find "$scratch/shots" -name '*.png' 2>/dev/null | wc -l)
[ "$found" -eq "$shots" ] || fail "$found screenshots saved, $shots expected"
echo "passed: $found screenshots"
