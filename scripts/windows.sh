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

mkdir -p "$cache/src" "$cache/build" "$prefix/.stamps"
log() { printf '== %s\n' "$*"; }

# ---- Debian's source packages ------------------------------------------------------------------------
# A deb-src twin of every deb entry of the Debian archive, written once; apt-get source needs it.
ensure_deb_src() {
  if apt-get source --print-uris -qq libogg >/dev/null 2>&1; then return; fi
  if [[ $(id -u) -ne 0 ]]; then
    echo "windows.sh: apt-get source needs a deb-src entry; run this once as root to add it" >&2
    exit 1
  fi
  local out=/etc/apt/sources.list.d/mervak-deb-src.sources
  log "adding $out" >&2
  {
    echo "# Added by The Mervak's scripts/windows.sh: the source twin of the Debian archive in use."
    for f in /etc/apt/sources.list.d/*.sources; do
      [[ $f == "$out" ]] && continue
      # deb822 stanzas of Debian's archives, with Types switched to deb-src.
      awk 'BEGIN{RS=""; ORS="\n\n"} /Types:[^\n]*deb/ && /debian/ {sub(/Types:[^\n]*/, "Types: deb-src"); print}' "$f"
    done
    if [[ -f /etc/apt/sources.list ]]; then
      # One-line entries become one stanza each.
      awk '$1=="deb" && /debian/ {
             i=2;
             if ($2 ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
             printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents:", $i, $(i+1);
             for (j=i+2; j<=NF; j++) printf " %s", $j; printf "\n\n" }' /etc/apt/sources.list
    fi
  } >"$out"
  DEBIAN_FRONTEND=noninteractive apt-get update -qq
}

# Unpacks Debian's source of `pkg` under $cache/src once and prints its folder.
debian_source() {
  local pkg=$1 dir
  dir=$(find "$cache/src/$pkg" -mindepth 1 -maxdepth 1 -type d 2>/dev/null | head -n1 || true)
  if [[ -z $dir ]]; then
    ensure_deb_src
    rm -rf "$cache/src/$pkg.part"
    mkdir -p "$cache/src/$pkg.part"
    # Newest first; a mirror without one version's files (security uploads often) gives the next, so
    # Debian's patches (security fixes among them) are applied whenever any upload is complete.
    local versions v got=
    versions=$(apt-cache showsrc --only-source "$pkg" | sed -n 's/^Version: //p' | sort -urV)
    for v in $versions; do
      if (cd "$cache/src/$pkg.part" && apt-get source -qq "$pkg=$v" >/dev/null 2>&1 </dev/null); then
        got=$v; break
      fi
      rm -rf "${cache:?}/src/$pkg.part/"*
    done
    # A mirror may carry only the upstream tarball and not Debian's packaging of it, so none of Debian's
    # patches: say so, and build upstream's release. apt checked what it fetched against the signed index.
    if [[ -z $got ]]; then
      for v in $versions; do
        (cd "$cache/src/$pkg.part" && apt-get source -qq --download-only "$pkg=$v" >/dev/null 2>&1 </dev/null) || true
        local orig
        orig=$(find "$cache/src/$pkg.part" -maxdepth 1 -name '*.orig.tar.*' ! -name '*.asc' | head -n1)
        if [[ -n $orig ]] && (cd "$cache/src/$pkg.part" && tar -xf "$orig"); then
          echo "windows.sh: $pkg $v: no complete Debian source on the mirror; using its upstream tarball" >&2
          got=$v; break
        fi
        rm -rf "${cache:?}/src/$pkg.part/"*
      done
    fi
    [[ -n $got ]] || { echo "windows.sh: apt-get source $pkg failed for every version" >&2; exit 1; }
    mkdir -p "$cache/src/$pkg"
    echo "$got" >"$cache/src/$pkg/debian-version"
    dir=$(find "$cache/src/$pkg.part" -mindepth 1 -maxdepth 1 -type d | head -n1)
    mv "$dir" "$cache/src/$pkg/"
    rm -rf "$cache/src/$pkg.part"
    dir=$cache/src/$pkg/$(basename "$dir")
  fi
  echo "$dir"
}

# ---- one library at a time ---------------------------------------------------------------------------
# The stamp names the source version, so a new Debian upload rebuilds that library (and nothing else).
built() { [[ -f $prefix/.stamps/$1 ]]; }
stamp() { touch "$prefix/.stamps/$1"; }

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

# zlib's Windows build files (win32/) are not in Debian's source, and a static zlib is all the others
# need: its few files are compiled here directly.
zlib_lib() {
  local src; src=$(debian_source zlib)
  local id; id=$(basename "$src")
  built "$id" && return
  log "building $id"
  local b=$cache/build/$id
  rm -rf "$b"
  mkdir -p "$b" "$prefix/lib/pkgconfig" "$prefix/include"
  # zlib's own CMake build renames zconf.h aside; a source tree it once touched gets it back.
  [[ -f $src/zconf.h ]] || cp "$src/zconf.h.included" "$src/zconf.h"
  local f objs=()
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees \
           uncompr zutil; do
    $triple-gcc-posix -O2 -c "$src/$f.c" -o "$b/$f.o"
    objs+=("$b/$f.o")
  done
  $triple-ar rcs "$prefix/lib/libz.a" "${objs[@]}"
  cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
  local version; version=$(sed -n 's/^#define ZLIB_VERSION "\(.*\)"/\1/p' "$src/zlib.h")
  printf 'prefix=%s\nlibdir=${prefix}/lib\nincludedir=${prefix}/include\n\nName: zlib\nDescription: zlib compression library\nVersion: %s\nLibs: -L${libdir} -lz\nCflags: -I${includedir}\n' \
    "$prefix" "$version" >"$prefix/lib/pkgconfig/zlib.pc"
  stamp "$id"
}

# Header-only libraries are the same on every system: the host's Debian packages are copied in (never
# their folder added to the include path, which would bring glibc's headers into a Windows build).
headers() {
  local id=headers-$(dpkg-query -W -f='${Version}' libglm-dev)-$(dpkg-query -W -f='${Version}' nlohmann-json3-dev)
  id+=-$(dpkg-query -W -f='${Version}' libtinygltf-dev)-$(dpkg-query -W -f='${Version}' libstb-dev)
  built "$id" && return
  log "copying header-only libraries"
  mkdir -p "$prefix/include" "$prefix/share/cmake"
  cp -r /usr/include/glm /usr/include/nlohmann /usr/include/stb /usr/include/tiny_gltf.h "$prefix/include/"
  cp -r /usr/share/cmake/glm /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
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
zlib_lib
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
