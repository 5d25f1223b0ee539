#!/usr/bin/env bash
# Replaces every packaged file in turn (a scratch copy of assets/, shaders/ and the engine's shaders) by a
# folder, a FIFO, an empty file, its first half, 64 zero bytes and itself with one byte flipped, and
# starts the game on each: headless, in an offscreen window, and in one with the phone layout (which
# reads the phone's own background and pouch), each run bounded by `timeout`. A run
# must either stop with exit code 1 and one "mervak: " line naming the damaged file, or run its frames
# and exit 0 (a silent acceptance, listed); a crash or a hang is a fault.
#   scripts/fault_injection.sh [game binary]     (default build/release/game/mervak; the sanitizer
#                                                 build's build/sanitize/game/mervak also reports
#                                                 memory errors as crashes)
# MERVAK_JOBS runs at once (default 4); MERVAK_FAULT_FRAMES frames a run (default 30).
# Writes the cases to build/fault_injection/cases.tsv and prints the summary table and the accepted
# cases. Exits 1 when any run crashed, hung or refused without exactly one line naming the file.
set -euo pipefail
cd "$(dirname "$0")/.."
game=$(realpath "${1:-build/release/game/mervak}")
frames=${MERVAK_FAULT_FRAMES:-30}
jobs=${MERVAK_JOBS:-4}
out=build/fault_injection
rm -rf "$out" && mkdir -p "$out"
out=$(realpath "$out")
pristine="$out/pristine"
mkdir -p "$pristine"
cp -r assets shaders "$pristine/"
cp -r engine/render/shaders "$pristine/engine_shaders"
(cd "$pristine" && find assets shaders engine_shaders -type f | sort) > "$out/files.txt"

# One case: file, damage, mode. Prints one tab-separated line: file damage mode verdict exit lines.
one_case() {
    local file=$1 damage=$2 mode=$3
    local work
    work=$(mktemp -d "$out/case.XXXXXX")
    cp -r "$pristine" "$work/data"
    local target="$work/data/$file"
    local size
    size=$(stat -c %s "$target")
    case $damage in
        folder) rm "$target" && mkdir -p "$target/inside" ;;
        fifo) rm "$target" && mkfifo "$target" ;;
        empty) : > "$target" ;;
        half) truncate -s $((size / 2)) "$target" ;;
        zeros) head -c 64 /dev/zero > "$target" ;;
        flip)  # the middle byte, its bits inverted
            local at=$((size / 2))
            local byte
            byte=$(od -An -tu1 -j "$at" -N1 "$target" | tr -d ' ')
            printf "$(printf '\\%03o' $(((byte ^ 255))))" | dd of="$target" bs=1 seek="$at" conv=notrunc status=none ;;
    esac
    local args=(--frames="$frames")
    local env_mode=(SDL_VIDEODRIVER=offscreen)
    if [ "$mode" = headless ]; then args=(--headless "${args[@]}"); env_mode=(); fi
    if [ "$mode" = phone ]; then args=(--platform=android "${args[@]}"); fi
    local status=0
    env "${env_mode[@]}" SDL_AUDIODRIVER=dummy MERVAK_DATA_DIR="$work/data" \
        MERVAK_ENGINE_SHADER_DIR="$work/data/engine_shaders" XDG_DATA_HOME="$work/user" \
        XDG_CACHE_HOME="$work/cache" ASAN_OPTIONS=detect_leaks=0 \
        timeout -k 5 30 "$game" "${args[@]}" > "$work/output" 2>&1 < /dev/null || status=$?
    local said naming verdict
    said=$(grep -c '^mervak: ' "$work/output" || true)
    naming=$(grep -c "^mervak: $target: " "$work/output" || true)
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then verdict=hang
    elif [ "$status" -ge 128 ] || grep -qE 'AddressSanitizer|runtime error|terminate called|Segmentation|Aborted' "$work/output"; then verdict=crash
    elif [ "$status" -eq 1 ] && [ "$said" -eq 1 ] && [ "$naming" -eq 1 ]; then verdict=refused
    elif [ "$status" -eq 0 ] && [ "$said" -eq 0 ]; then verdict=accepted
    else verdict=unclear
    fi
    local lines
    lines=$(grep -v '^REACHABLE_SPAWN_X' "$work/output" | sed "s|$work/data/||g" | head -c 300 | tr '\n\t' '  ')
    printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$file" "$damage" "$mode" "$verdict" "$status" "$lines"
    rm -rf "$work"
}
export -f one_case
export out pristine game frames

modes="headless windowed phone"
for mode in $modes; do
    for damage in folder fifo empty half zeros flip; do
        while read -r file; do printf '%s %s %s\n' "$file" "$damage" "$mode"; done < "$out/files.txt"
    done
done | xargs -P "$jobs" -n 3 bash -c 'one_case "$@"' _ > "$out/cases.tsv"

echo "runs: $(wc -l < "$out/cases.tsv") ($(wc -l < "$out/files.txt") files x 6 damages x 3 modes, --frames=$frames)"
printf '%-9s %-9s %8s %8s %8s %8s %8s\n' mode damage refused accepted unclear crash hang
for mode in $modes; do
    for damage in folder fifo empty half zeros flip; do
        counts=()
        for verdict in refused accepted unclear crash hang; do
            counts+=("$(awk -F'\t' -v m="$mode" -v d="$damage" -v v="$verdict" '$2==d && $3==m && $4==v' "$out/cases.tsv" | wc -l)")
        done
        printf '%-9s %-9s %8s %8s %8s %8s %8s\n' "$mode" "$damage" "${counts[@]}"
    done
done
echo
echo "accepted (ran its frames and exited 0):"
awk -F'\t' '$4=="accepted" {printf "  %-9s %-6s %s\n", $3, $2, $1}' "$out/cases.tsv" | sort
bad=$(awk -F'\t' '$4=="unclear" || $4=="crash" || $4=="hang"' "$out/cases.tsv")
if [ -n "$bad" ]; then
    echo
    echo "faults:"
    echo "$bad" | awk -F'\t' '{printf "  %-9s %-6s %-40s %s (exit %s): %s\n", $3, $2, $1, $4, $5, $6}'
    exit 1
fi
