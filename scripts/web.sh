#!/usr/bin/env bash
# Builds the game for the browser into build/web: index.html and its scripts, mervak.js + mervak.wasm,
# mervak.data (what the menu's first frame needs), mervak_scene.data + .json (the rest of the assets
# and the shaders, with their list) and mervak_phone_classroom.data + .json (the phone layout's
# classroom, fetched only for that layout). The libraries come from scripts/web_libs.sh
# (built once, in a cache outside the checkout); the game's own build folder is build/web-cmake.
#
#   bash scripts/web.sh                 build
#   bash scripts/web.sh --serve [PORT]  build, then serve build/web on 127.0.0.1 (default port 8080);
#                                       prints "serving http://127.0.0.1:PORT/"
# Jobs: $MERVAK_JOBS, else 6.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
serve=
port=8080
case "${1:-}" in
  "") ;;
  --serve) serve=1; port=${2:-8080} ;;
  *) echo "web.sh: unknown flag $1 (use --serve [PORT])" >&2; exit 2 ;;
esac

bash "$root/scripts/web_libs.sh" >&2
source "$root/scripts/lib/emscripten_env.sh"
prefix=${MERVAK_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/mervak/web}/prefix
export EM_PKG_CONFIG_PATH=$prefix/lib/pkgconfig:$prefix/share/pkgconfig

b=$root/build/web-cmake
out=$root/build/web
mkdir -p "$b"
# -O2: measured against -Os and -O3 in the README's browser section.
emcmake cmake -S "$root" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
  -DMERVAK_BUILD_TESTS=OFF -DMERVAK_BUILD_BENCH=OFF -DMERVAK_BUILD_TOOLS=OFF >"$b.log" 2>&1 ||
  { tail -n 30 "$b.log"; echo "web.sh: configuring failed, see $b.log" >&2; exit 1; }
cmake --build "$b" -j"${MERVAK_JOBS:-6}" --target mervak >>"$b.log" 2>&1 ||
  { grep -m 20 -B2 -A6 'error' "$b.log" || tail -n 30 "$b.log"; echo "web.sh: the build failed, see $b.log" >&2; exit 1; }

rm -rf "$out"
mkdir -p "$out"
cp "$b"/game/{mervak.js,mervak.wasm,mervak.data,mervak_scene.data,mervak_phone_classroom.data} "$root"/web/{index.html,mervak_page.js,mervak_phone.js,manifest.webmanifest} "$out/"
for package in mervak_scene mervak_phone_classroom; do cp "$b/game/$package.js.metadata" "$out/$package.json"; done
mkdir -p "$out/icons"
cp "$root"/packaging/icons/mervak-{192,512,maskable-512}.png "$out/icons/"
# The service worker keeps exactly this build: its name is the files' own hash, so any change makes
# a new worker with a cache of its own, and the list is every file the page may ask for.
files=$(cd "$out" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
build_id=$(cd "$out" && sha256sum $files | sha256sum | cut -c1-16)
list=$( { echo './'; echo "$files"; } | python3 -c 'import json,sys; print(json.dumps([l.strip() for l in sys.stdin if l.strip()]))')
sed -e "s|@BUILD_ID@|$build_id|" -e "s|@BUILD_FILES@|$list|" "$root/web/service_worker.js" >"$out/service_worker.js"
echo "web.sh: build/web is ready ($(du -sh "$out" | cut -f1))" >&2

if [[ -n $serve ]]; then
  exec python3 "$root/web/serve.py" --port "$port" "$out"
fi
