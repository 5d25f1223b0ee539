#!/usr/bin/env bash
# Builds the libraries of the browser build with Debian's emscripten, from Debian's own source packages,
# as static WebAssembly archives in a cache outside the checkout: $MERVAK_WEB_CACHE, else
# ${XDG_CACHE_HOME:-~/.cache}/mervak/web, installed under prefix/ (include/, lib/, lib/pkgconfig,
# share/cmake). Every library is built once per source version, so a second run returns at once.
# Emscripten's "ports" are never used: they would download their sources.
#
#   bash scripts/web_libs.sh            the libraries without threads, in prefix/
#   bash scripts/web_libs.sh --pthread  the same built with -pthread, in prefix-pthread/
# Jobs: $MERVAK_JOBS, else nproc.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${MERVAK_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/mervak/web}
jobs=${MERVAK_JOBS:-$(nproc)}
flavour=
threads=()
sdl_pthreads=OFF
no_threads=(-DCMAKE_DISABLE_FIND_PACKAGE_Threads=ON)
case "${1:-}" in
  "") ;;
  --pthread) flavour=-pthread; threads=(-pthread); sdl_pthreads=ON; no_threads=() ;;
  *) echo "web_libs.sh: unknown flag $1 (use --pthread)" >&2; exit 2 ;;
esac
prefix=$cache/prefix$flavour

bash "$root/scripts/bootstrap.sh" --web
source "$root/scripts/lib/emscripten_env.sh"
# Debian's source packages, the stamps, zlib and the header-only libraries.
source "$root/scripts/lib/debian_sources.sh"

# Everything is compiled for the same target with the same flags; the prefix's pkg-config files are the
# only ones besides emscripten's own (emcmake and emconfigure hand EM_PKG_CONFIG_PATH on).
flags="-O2 ${threads[*]}"
export CFLAGS=$flags CXXFLAGS=$flags LDFLAGS="${threads[*]}"
export EM_PKG_CONFIG_PATH=$prefix/lib/pkgconfig:$prefix/share/pkgconfig

# One library at a time, each in a build folder of its own and with its whole output in a log beside it.
run_logged() {  # log, command...
  local out=$1; shift
  "$@" >>"$out" 2>&1 || { tail -n 30 "$out"; echo "$me: failed, see $out" >&2; exit 1; }
}

# libtheora has only autotools; its tarball's config.sub (2009) is older than emscripten, so there the
# build files are regenerated first, as Debian does.
build_lib() {  # cmake|autotools, pkg, extra cmake args or configure options...
  local kind=$1 pkg=$2; shift 2
  local src; src=$(debian_source "$pkg")
  local id; id=$(basename "$src")
  built "$id" && return
  log "building $id"
  local b=$cache/build/$id$flavour t=$SECONDS
  rm -rf "$b" "$b.log"
  case $kind in
    cmake)
      # The prefix is searched before emscripten's sysroot (which has a CMake file of its own SDL2 port).
      run_logged "$b.log" emcmake cmake -S "$src" -B "$b" -G Ninja "$emcmake_emulator" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
        -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF -DCMAKE_POLICY_DEFAULT_CMP0074=NEW "$@"
      run_logged "$b.log" cmake --build "$b" -j"$jobs"
      run_logged "$b.log" cmake --install "$b"
      ;;
    autotools)
      mkdir -p "$b"
      run_logged "$b.log" env -C "$src" autoreconf -fi -I m4
      run_logged "$b.log" env -C "$b" emconfigure "$src/configure" --host=wasm32-unknown-emscripten \
        --prefix="$prefix" --disable-shared --enable-static "$@"
      run_logged "$b.log" emmake make -C "$b" -j"$jobs"
      run_logged "$b.log" emmake make -C "$b" install
      ;;
  esac
  log "$id built in $((SECONDS - t)) s"
  stamp "$id"
}
cmake_lib() { build_lib cmake "$@"; }  # pkg, extra cmake args...
autotools_lib() { build_lib autotools "$@"; }  # pkg, extra configure options...

start=$SECONDS
headers
# SDL2's configure step is most of the whole build (about 160 checks, one compiler run at a time), and
# only SDL2_mixer needs SDL2: it builds beside the others, in a process group of its own so that a failure
# here ends it too. Its source is fetched first, so apt runs once at a time.
debian_source libsdl2 >/dev/null
set -m
cmake_lib libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=$sdl_pthreads &
sdl_pid=$!
set +m
trap 'kill -- -"$sdl_pid" 2>/dev/null || true' EXIT
zlib_lib "emcc ${threads[*]}" emar unix
cmake_lib freetype -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
  -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix"
# HarfBuzz's CMake build, not its meson one: meson's threads dependency always means -pthread under
# emscripten, which would make the archive unusable in a page without threads. Without threads its CMake
# build is kept from finding them too (it would write -pthread into harfbuzz.pc); it locks with std::mutex.
cmake_lib harfbuzz "${no_threads[@]}" -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF \
  -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_INTROSPECTION=OFF
cmake_lib libpng1.6 -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_ROOT="$prefix"
cmake_lib meshoptimizer -DMESHOPT_BUILD_SHARED_LIBS=OFF
cmake_lib libogg -DBUILD_TESTING=OFF -DINSTALL_DOCS=OFF
cmake_lib libvorbis -DBUILD_TESTING=OFF
autotools_lib libtheora --disable-examples --disable-oggtest --disable-vorbistest --disable-sdltest \
  --disable-spec --disable-asm --disable-doc
wait "$sdl_pid"
trap - EXIT
# SDL2's audio calls two of emscripten's JavaScript helpers from inline script, and emcc links only the
# helpers it is asked for (its own SDL2 port asks; this build is not that port). sdl2.pc asks for them
# through a list file, as a "$" on a command line would not survive the shells on its way.
printf '%s\n' '$autoResumeAudioContext' '$dynCall' >"$prefix/lib/sdl2-js-functions.txt"
grep -q 'sdl2-js-functions' "$prefix/lib/pkgconfig/sdl2.pc" ||
  sed -i 's|^\(Libs: .*\)$|\1 -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${libdir}/sdl2-js-functions.txt|' \
    "$prefix/lib/pkgconfig/sdl2.pc"
cmake_lib libsdl2-mixer -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON \
  -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_VORBIS=VORBISFILE -DSDL2MIXER_VORBIS_VORBISFILE_SHARED=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_WAVPACK=OFF \
  -DSDL2MIXER_CMD=OFF
# SDL2_mixer writes its pkg-config file only for a shared build; the static one gets it here, from the
# same template, naming the decoder it links. It names the archive by its path: emcc reads -lSDL2_mixer
# as a request for its own SDL2_mixer port, which it would download.
mixer_src=$(debian_source libsdl2-mixer)
mixer_version=$(basename "$mixer_src" | sed 's/^libsdl2-mixer-\([0-9.]*\).*/\1/')
mixer_needs_sdl=$(sed -n 's/^set(SDL_REQUIRED_VERSION \([0-9.]*\))/\1/p' "$mixer_src/CMakeLists.txt")
sed -e "s|@prefix@|$prefix|" -e 's|@exec_prefix@|${prefix}|' -e 's|@libdir@|${exec_prefix}/lib|' \
    -e 's|@includedir@|${prefix}/include|' -e "s|@VERSION@|$mixer_version|" \
    -e "s|@SDL_VERSION@|$mixer_needs_sdl|" \
    -e 's|@PC_REQUIRES@|vorbisfile|' -e 's|@PC_LIBS@||' \
    -e 's|-L${libdir} -lSDL2_mixer|${libdir}/libSDL2_mixer.a|' \
    "$mixer_src/SDL2_mixer.pc.in" >"$prefix/lib/pkgconfig/SDL2_mixer.pc"
log "libraries ready in $((SECONDS - start)) s"
