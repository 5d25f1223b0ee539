#!/usr/bin/env bash
# Remakes the character model assets/dunvel.glb with Blender, then bakes assets/collar.json and
# assets/vest_guard_cache.bin from it with the game's own bake tool.
#   bash tools/assets/dunvel/make.sh               model and baked data
#   bash tools/assets/dunvel/make.sh --shots DIR   also renders him as the game's camera sees him
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
cd "$root"
here=tools/assets/dunvel

blender -b --factory-startup -P "$here/dunvel.py" -- assets/dunvel.glb 2>&1 | grep -E "DUNVEL_|Error" || true
[[ -s assets/dunvel.glb ]] || { echo "assets/dunvel.glb was not written" >&2; exit 1; }

build="${MERVAK_ASSET_BUILD:-build/assets}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DMERVAK_BUILD_TESTS=OFF -DMERVAK_BUILD_BENCH=OFF > /dev/null
cmake --build "$build" --target bake_collar -j"$(nproc)" > /dev/null
"$build/tools/bake_collar" assets/dunvel.glb assets

if [[ "${1:-}" == "--shots" ]]; then
  blender -b --factory-startup -P "$here/render.py" -- assets/dunvel.glb "${2:-/tmp/dunvel_shots}" 2>&1 | grep -E "RENDERED|Error" || true
fi
