#!/usr/bin/env bash
# Makes the small sound and clip fixtures the media tests play. The output is committed, so the
# tests never need sox, lame, oggenc or ffmpeg; re-run this only to change a fixture.
#   tone.mp3, tone.ogg  0.5 s of a 660 Hz tone, 48 kHz mono
#   clip.ogv            1 s, 64 x 40 at 30 fps (40 rows is not a whole number of 16-row blocks, so
#                       the visible picture sits inside a larger coded frame), Theora with a 44.1 kHz
#                       mono Vorbis track (so the player has to resample); for the first half second
#                       the top half is red on the left and blue on the right and the bottom half
#                       white, then the whole picture turns green
#   silent.ogv          the same picture for 0.5 s with no sound track
set -euo pipefail
out="${1:-$(cd "$(dirname "$0")/../.." && pwd)/tests/media/fixtures}"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

sox -n -r 48000 -c 1 -b 16 "$work/tone.wav" synth 0.5 sine 660 fade q 0.01 0.5 0.05 vol 0.5
lame --quiet -b 64 --resample 48 -m m "$work/tone.wav" "$out/tone.mp3"
oggenc --quiet -q 0 -o "$out/tone.ogg" "$work/tone.wav"

first='color=c=red:s=32x20:r=30:d=0.5[l];color=c=blue:s=32x20:r=30:d=0.5[r];color=c=white:s=64x20:r=30:d=0.5[w];[l][r]hstack[t];[t][w]vstack'
picture="$first[a];color=c=green:s=64x40:r=30:d=0.5[b];[a][b]concat=n=2:v=1:a=0[v]"
ffmpeg -hide_banner -loglevel error -y \
  -filter_complex "$picture" -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=1" \
  -map '[v]' -map 0:a -c:v libtheora -q:v 6 -c:a libvorbis -q:a 0 -ac 1 -t 1 "$out/clip.ogv"
ffmpeg -hide_banner -loglevel error -y \
  -filter_complex "$first[v]" \
  -map '[v]' -c:v libtheora -q:v 6 -t 0.5 "$out/silent.ogv"
ls -l "$out"
