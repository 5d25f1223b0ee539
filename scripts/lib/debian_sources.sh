# Shared by the library builds for other platforms (scripts/windows.sh, scripts/web_libs.sh): Debian's
# source packages unpacked once into a cache, one stamp per built source version, the header-only
# libraries copied in, and zlib compiled directly. Sourced, not run. The caller sets `cache` (sources
# under $cache/src, build folders under $cache/build) and `prefix` (where the libraries install).

me=$(basename "$0")
mkdir -p "$cache/src" "$cache/build" "$prefix/.stamps"
log() { printf '== %s\n' "$*"; }

# ---- Debian's source packages ------------------------------------------------------------------------
# A deb-src twin of every deb entry of the Debian archive, written once; apt-get source needs it.
ensure_deb_src() {
  if apt-get source --print-uris -qq libogg >/dev/null 2>&1; then return; fi
  if [[ $(id -u) -ne 0 ]]; then
    echo "$me: apt-get source needs a deb-src entry; run this once as root to add it" >&2
    exit 1
  fi
  local out=/etc/apt/sources.list.d/mervak-deb-src.sources
  log "adding $out"
  {
    echo "# Added by The Mervak's scripts/$me: the source twin of the Debian archive in use."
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
          echo "$me: $pkg $v: no complete Debian source on the mirror; using its upstream tarball" >&2
          got=$v; break
        fi
        rm -rf "${cache:?}/src/$pkg.part/"*
      done
    fi
    [[ -n $got ]] || { echo "$me: apt-get source $pkg failed for every version" >&2; exit 1; }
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

# zlib's own build files for other systems (win32/) are not in Debian's source, and a static zlib is all
# the others need: its few files are compiled here directly with the target's compiler and archiver. On a
# target with unistd.h ("unix"), the installed zconf.h says so, as zlib's configure writes it, so that
# zlib and its users agree on z_off_t.
zlib_lib() {  # cc, ar [, unix]
  local cc=$1 ar=$2 unix=${3:-}
  local src; src=$(debian_source zlib)
  local id; id=$(basename "$src")
  built "$id" && return
  log "building $id"
  local b=$cache/build/$id
  rm -rf "$b"
  mkdir -p "$b" "$prefix/lib/pkgconfig" "$prefix/include"
  # zlib's own CMake build renames zconf.h aside; a source tree it once touched gets it back.
  [[ -f $src/zconf.h ]] || cp "$src/zconf.h.included" "$src/zconf.h"
  local f objs=() defs=()
  [[ -n $unix ]] && defs=(-DHAVE_UNISTD_H -DHAVE_STDARG_H)
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees \
           uncompr zutil; do
    $cc -O2 "${defs[@]}" -c "$src/$f.c" -o "$b/$f.o"
    objs+=("$b/$f.o")
  done
  $ar rcs "$prefix/lib/libz.a" "${objs[@]}"
  cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
  [[ -n $unix ]] && sed -i -e 's/^#ifdef HAVE_UNISTD_H\(.*\) may be/#if 1\1 was/' \
    -e 's/^#ifdef HAVE_STDARG_H\(.*\) may be/#if 1\1 was/' "$prefix/include/zconf.h"
  local version; version=$(sed -n 's/^#define ZLIB_VERSION "\(.*\)"/\1/p' "$src/zlib.h")
  printf 'prefix=%s\nlibdir=${prefix}/lib\nincludedir=${prefix}/include\n\nName: zlib\nDescription: zlib compression library\nVersion: %s\nLibs: -L${libdir} -lz\nCflags: -I${includedir}\n' \
    "$prefix" "$version" >"$prefix/lib/pkgconfig/zlib.pc"
  stamp "$id"
}

# Header-only libraries are the same on every system: the host's Debian packages are copied in (never
# their folder added to the include path, which would bring glibc's headers into another target's build).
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
