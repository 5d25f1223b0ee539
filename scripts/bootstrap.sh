#!/usr/bin/env bash
# Installs the Debian packages the game needs. `bootstrap.sh` covers building, playing and testing;
# `--authoring` adds the tools that remake the packaged assets, `--windows` the cross compilers and Wine
# for the Windows build (scripts/windows.sh), `--web` emscripten and Chromium for the browser build
# (scripts/web_libs.sh), `--package` the checkers of the Linux package, `--bench` the ones that measure
# start-up and frames side by side (scripts/startup_vs_floor.sh). Flags combine.
# Idempotent: when everything is there it only asks dpkg and returns.
set -euo pipefail

build_pkgs=(
  build-essential cmake pkg-config git
  libsdl2-dev libsdl2-mixer-dev libepoxy-dev
  libtinygltf-dev libglm-dev nlohmann-json3-dev libstb-dev libmeshoptimizer-dev
  libfreetype-dev libharfbuzz-dev
  libogg-dev libtheora-dev libvorbis-dev zlib1g-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libgl1-mesa-dri libegl1 libegl-mesa0 libgles2
  xvfb xauth
  clang libclang-rt-14-dev
)
authoring_pkgs=(
  blender python3-numpy
  sox libsox-fmt-mp3 lame vorbis-tools ffmpeg
  imagemagick fonts-noto-core
)
# The libraries' Windows builds come from Debian's source packages, so the tools those build with too.
windows_pkgs=(
  g++-mingw-w64-x86-64 wine64 wine meson ninja-build dpkg-dev autoconf automake libtool zip
)
# The browser build: Debian's emscripten (its clang, lld and binaryen come with it), the acorn its
# optimizer loads, the tools the libraries' sources build with, and the browser the page is tested in.
web_pkgs=(
  emscripten node-acorn binaryen lld clang meson ninja-build dpkg-dev autoconf automake libtool
  python3 chromium
)
package_pkgs=(lintian appstream desktop-file-utils)

bench_pkgs=(hyperfine linux-perf xdotool util-linux)

want=("${build_pkgs[@]}")
for flag in "$@"; do
  case "$flag" in
    --authoring) want+=("${authoring_pkgs[@]}") ;;
    --windows) want+=("${windows_pkgs[@]}") ;;
    --web) want+=("${web_pkgs[@]}") ;;
    --package) want+=("${package_pkgs[@]}") ;;
    --bench) want+=("${bench_pkgs[@]}") ;;
    *) echo "bootstrap.sh: unknown flag $flag (use --authoring, --windows, --web, --package, --bench)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${want[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -eq 0 ]]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing Debian packages. Install them with:"
  echo "  sudo apt-get install -y ${missing[*]}"
  exit 1
fi
