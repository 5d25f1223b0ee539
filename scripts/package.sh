#!/usr/bin/env bash
# Builds the Linux package: the game alone (no tests, benchmarks or tools) in build/package for /usr, with
# the binary in /usr/games as Debian's games are, then the .deb through CPack, checked by lintian and
# appstreamcli. Prints the .deb's path.
#   bash scripts/package.sh
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/bootstrap.sh --package
build=build/package
# Debian's own compiler and linker flags, with every hardening feature (as a Debian package build has).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS)"
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CFLAGS CXXFLAGS LDFLAGS
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr -DMERVAK_BIN_DIR=games \
      -DMERVAK_BUILD_TESTS=OFF -DMERVAK_BUILD_BENCH=OFF -DMERVAK_BUILD_TOOLS=OFF >/dev/null
cmake --build "$build" -j"${MERVAK_JOBS:-$(nproc)}"
(cd "$build" && cpack >/dev/null)
deb=$(ls "$build"/mervak_*.deb)
echo "== lintian"
# lintian refuses to run as root without this; it only reads the package.
lintian --allow-root --fail-on error "$deb"
echo "== appstreamcli validate"
appstreamcli validate --no-net packaging/linux/org.mervak.TheMervak.metainfo.xml
echo "== $deb ($(du -h "$deb" | cut -f1))"
