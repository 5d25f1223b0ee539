#!/usr/bin/env bash
# The launcher icons: Dunvel's face cut square from the "Чад" rank portrait, with its sunburst, at the
# sizes desktops ask for (PNG 48, 128, 256 for Linux; one .ico holding 16 to 256 for the Windows exe)
# and the installed browser game asks for (192 and 512, and a maskable 512 whose face keeps inside the
# circle a phone's launcher may cut it to).
# Needs ImageMagick (`bash scripts/bootstrap.sh --authoring`).
#   bash tools/assets/icons.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
src=assets/menu/level_chad.png
out=packaging/icons
mkdir -p "$out"
# The head and the collar's edge, centred; the portrait is 400 x 480.
face=(-crop 270x270+65+58 +repage)
for size in 48 128 192 256 512; do
  convert "$src" "${face[@]}" -filter Lanczos -resize ${size}x${size} -strip "PNG32:$out/mervak-$size.png"
done
# A launcher may keep only the middle 80 % of a maskable icon: the same centre, a crop 1.25 times wider,
# the sunburst running to the edges.
convert "$src" -crop 338x338+31+24 +repage -filter Lanczos -resize 512x512 -strip "PNG32:$out/mervak-maskable-512.png"
convert "$src" "${face[@]}" -filter Lanczos -define icon:auto-resize=256,64,48,32,16 "$out/mervak.ico"
echo "PICTURE $out/mervak-{48,128,192,256,512}.png $out/mervak-maskable-512.png $out/mervak.ico"
