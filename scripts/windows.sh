#!/usr/bin/env bash
# Cross-builds the Windows game with MinGW-w64: mervak.exe, its DLLs and the data in one folder and a zip
# (build/windows/mervak-<version>-windows[.zip]), ready to start by a double click.
#
# Debian ships the cross compilers and Wine but not the libraries' Windows builds, so this builds those
# from Debian's own source packages (`apt-get source`; a deb-src entry for the archive the machine already
# uses is added when missing) into a cache outside the checkout: $MERVAK_WINDOWS_CACHE, else
# ${XDG_CACHE_HOME:-~/.cache}/mervak/windows. Every library is built once per source version, so a second
# run only rebuilds the game.
#
#   bash scripts/windows.sh            build (jobs: $MERVAK_JOBS, else nproc)
#   bash scripts/windows.sh --check    then run the windows-labelled test under Wine and Xvfb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${MERVAK_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/mervak/windows}
jobs=${MERVAK_JOBS:-$(nproc)}
triple=x86_64-w64-mingw32
prefix=$cache/prefix
toolchain=$root/cmake/mingw-w64-x86_64.cmake

bash "$root/scripts/bootstrap.sh" --windows

# Debian's source packages, the stamps, zlib and the header-only libraries.
source "$root/scripts/lib/debian_sources.sh"

# ---- one library at a time ---------------------------------------------------------------------------
cross_env() {
  export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig:$prefix/share/pkgconfig
  export PKG_CONFIG_PATH=
}

cmake_lib() {  # pkg, extra cmake args...
  local pkg=$1; shift
  local src; src=$(debian_source "$pkg")
  local id; id=$(basename "$src")
  built "$id" && return
  log "building $id"
  local b=$cache/build/$id
  rm -rf "$b"
  cross_env
  cmake -S "$src" -B "$b" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DMERVAK_WINDOWS_PREFIX="$prefix" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=ON \
        -DCMAKE_POLICY_DEFAULT_CMP0074=NEW "$@" >"$b.log" 2>&1 ||
    { tail -n 30 "$b.log"; exit 1; }
  { cmake --build "$b" -j"$jobs" && cmake --install "$b"; } >>"$b.log" 2>&1 || { tail -n 30 "$b.log"; exit 1; }
  stamp "$id"
}

meson_lib() {  # pkg, extra meson options...
  local pkg=$1; shift
  local src; src=$(debian_source "$pkg")
  local id; id=$(basename "$src")
  built "$id" && return
  log "building $id"
  local b=$cache/build/$id
  rm -rf "$b"
  cross_env
  meson setup "$b" "$src" --cross-file "$cache/meson-cross.ini" --prefix "$prefix" --libdir lib \
        --buildtype release --default-library shared --wrap-mode nodownload "$@" >"$b.log" 2>&1 ||
    { tail -n 30 "$b.log"; exit 1; }
  { ninja -C "$b" -j"$jobs" && ninja -C "$b" install; } >>"$b.log" 2>&1 || { tail -n 30 "$b.log"; exit 1; }
  stamp "$id"
}

autotools_lib() {  # pkg, extra configure options...
  local pkg=$1; shift
  local src; src=$(debian_source "$pkg")
  local id; id=$(basename "$src")
  built "$id" && return
  log "building $id"
  local b=$cache/build/$id
  rm -rf "$b"
  mkdir -p "$b"
  cross_env
  # The tarball's own config.sub predates MinGW-w64; regenerate the build files as Debian does.
  (cd "$src" && autoreconf -fi -I m4) >"$b.log" 2>&1 || { tail -n 30 "$b.log"; exit 1; }
  (cd "$b" && CC=$triple-gcc-posix "$src/configure" --host=$triple --prefix="$prefix" "$@") >>"$b.log" 2>&1 ||
    { tail -n 30 "$b.log"; exit 1; }
  { make -C "$b" -j"$jobs" && make -C "$b" install; } >>"$b.log" 2>&1 || { tail -n 30 "$b.log"; exit 1; }
  stamp "$id"
}

cat >"$cache/meson-cross.ini" <<EOF
[binaries]
c = '$triple-gcc-posix'
cpp = '$triple-g++-posix'
ar = '$triple-ar'
strip = '$triple-strip'
windres = '$triple-windres'
pkgconfig = 'pkg-config'

[properties]
pkg_config_libdir = '$prefix/lib/pkgconfig:$prefix/share/pkgconfig'

[host_machine]
system = 'windows'
cpu_family = 'x86_64'
cpu = 'x86_64'
endian = 'little'
EOF

start=$(date +%s)
headers
zlib_lib "$triple-gcc-posix" "$triple-ar"
# The Xiph libraries' export lists are written for MSVC: GNU ld rejects their CR line ends and bare
# "LIBRARY" lines, and libogg's "LIBRARY ogg" would make every importer ask for an ogg.dll that the build
# names libogg.dll. Without those lines the DLL's own name is used; the exports stay.
sed -i -e 's/\r$//' -e '/^LIBRARY\b/d' "$(debian_source libogg)"/win32/*.def \
  "$(debian_source libvorbis)"/win32/*.def "$(debian_source libtheora)"/win32/xmingw32/*.def
cmake_lib libpng1.6 -DPNG_SHARED=ON -DPNG_STATIC=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_ROOT="$prefix"
cmake_lib libogg -DBUILD_TESTING=OFF -DINSTALL_DOCS=OFF
cmake_lib libvorbis -DBUILD_TESTING=OFF
autotools_lib libtheora --disable-static --enable-shared --disable-examples --disable-oggtest \
  --disable-vorbistest --disable-sdltest --disable-spec --disable-asm --disable-doc
cmake_lib freetype -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
  -DFT_REQUIRE_ZLIB=ON
meson_lib harfbuzz -Dfreetype=enabled -Dglib=disabled -Dgobject=disabled -Dcairo=disabled -Dicu=disabled \
  -Dchafa=disabled -Dgraphite=disabled -Dtests=disabled -Ddocs=disabled -Dintrospection=disabled \
  -Dbenchmark=disabled
meson_lib libepoxy -Dtests=false -Ddocs=false -Dx11=false -Degl=no
cmake_lib libsdl2 -DSDL_TEST=OFF -DSDL_STATIC=OFF -DSDL_SHARED=ON
cmake_lib libsdl2-mixer -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
  -DSDL2MIXER_VORBIS=VORBISFILE -DSDL2MIXER_VORBIS_VORBISFILE_SHARED=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_CMD=OFF
cmake_lib meshoptimizer -DMESHOPT_BUILD_SHARED_LIBS=OFF -DBUILD_SHARED_LIBS=OFF
log "libraries ready in $(($(date +%s) - start)) s"

# ---- the game ----------------------------------------------------------------------------------------
start=$(date +%s)
cross_env
build=${MERVAK_WINDOWS_BUILD:-$root/build/windows}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DMERVAK_WINDOWS_PREFIX="$prefix" \
      -DCMAKE_BUILD_TYPE=Release -DMERVAK_BUILD_TESTS=OFF -DMERVAK_BUILD_BENCH=OFF -DMERVAK_BUILD_TOOLS=OFF \
      >/dev/null
cmake --build "$build" -j"$jobs" --target mervak
version=$(sed -n 's/^project(mervak VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
dist=$build/mervak-$version-windows
rm -rf "$dist" "$dist.zip"
cmake --install "$build" --prefix "$dist" --strip >/dev/null

# The DLLs the exe needs, found by walking its imports (and theirs) through the cache and the compiler's
# runtime. Windows' own DLLs (the ones Wine also implements) are left to Windows; any other is an error,
# or the folder would start here and fail on a player's machine.
dll_dirs=("$prefix/bin" "$(dirname "$($triple-g++-posix -print-file-name=libstdc++-6.dll)")"
          "$(dirname "$($triple-gcc-posix -print-file-name=libgcc_s_seh-1.dll)")" /usr/$triple/lib)
system_dlls=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows
queue=("$dist/mervak.exe")
while ((${#queue[@]})); do
  file=${queue[0]}; queue=("${queue[@]:1}")
  for dll in $($triple-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
    [[ -f $dist/$dll ]] && continue
    found=
    for d in "${dll_dirs[@]}"; do
      if [[ -f $d/$dll ]]; then
        cp "$d/$dll" "$dist/"
        $triple-strip --strip-unneeded "$dist/$dll"
        queue+=("$dist/$dll")
        found=1
        break
      fi
    done
    if [[ -z $found && ! -f $system_dlls/${dll,,} ]]; then
      echo "windows.sh: $(basename "$file") needs $dll, which neither the build nor Windows provides" >&2
      exit 1
    fi
  done
done
(cd "$build" && zip -qr9 "$(basename "$dist").zip" "$(basename "$dist")")
log "game built in $(($(date +%s) - start)) s: $dist ($(du -sh "$dist" | cut -f1)), $dist.zip ($(du -h "$dist.zip" | cut -f1))"

if [[ ${1:-} == "--check" ]]; then
  native=$root/build/release
  cmake -S "$root" -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  ctest --test-dir "$native" -L windows --output-on-failure
fi
