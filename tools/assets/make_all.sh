#!/usr/bin/env bash
# Remakes every packaged asset from code: the character and his baked data, the litter and the cat
# ears, the sounds, the classroom pictures, the eye-bar lettering, the explosion clip and the menu
# pictures. Needs the authoring tools (`bash scripts/bootstrap.sh --authoring`).
#   bash tools/assets/make_all.sh
set -euo pipefail
cd "$(dirname "$0")/../.."

PYTHON=${PYTHON:-/usr/bin/python3}   # Debian's python, which has numpy
BLENDER=(blender -b --factory-startup)
# EEVEE needs an OpenGL context: use the display if there is one, else a private Xvfb
if [[ -n "${DISPLAY:-}" ]]; then GL=(); else GL=(xvfb-run -a -s "-screen 0 1280x1024x24"); fi

log=$(mktemp)
trap 'rm -f "$log"' EXIT
step() { echo "== $*"; }
# Blender talks a lot: keep its output for when a step fails, show only the made files' lines
quiet() { "$@" > "$log" 2>&1 || { cat "$log"; exit 1; }; grep -E "^(MODEL|PICTURE)" "$log" || true; }

# the bake tool gets a build folder of its own (tests and benchmarks off), apart from anyone's working build
export MERVAK_ASSET_BUILD=${MERVAK_ASSET_BUILD:-build/asset_tools}
if [[ -f tools/assets/dunvel/make.sh ]]; then
  step "character and collar data"
  bash tools/assets/dunvel/make.sh
fi
step "litter"
quiet "${BLENDER[@]}" -P tools/assets/litter.py -- assets
step "cat ears"
quiet "${BLENDER[@]}" -P tools/assets/cat_ears.py -- assets/cat_ears.glb
step "sounds"
"$PYTHON" tools/assets/sounds.py assets
step "classroom backgrounds"
quiet "${GL[@]}" "${BLENDER[@]}" -P tools/assets/classroom.py -- assets
step "eye-bar lettering"
"$PYTHON" tools/assets/mogged_lettering.py assets
step "explosion clip"
"$PYTHON" tools/assets/explosion.py assets
step "menu pictures"
quiet "${GL[@]}" "${BLENDER[@]}" -P tools/assets/menu_pictures.py -- assets
step "done"
du -ch assets/*.glb assets/*.png assets/menu assets/audio assets/video | tail -1
