#!/usr/bin/env bash
# Builds the Debian package of the game with CPack into build/package/ (or OUT).
# The package is reproducible: its files and their times come from the sources and
# SOURCE_DATE_EPOCH (the last commit's time when not set), never from the build's
# folder or clock; it is built with Debian's hardening flags (dpkg-buildflags).
# Usage: scripts/package.sh [BUILD_DIR [OUT]]   (prints the path of the .deb on its last line)
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

# Its own build folder: the package puts the executable in /usr/games, as Debian's policy
# asks of a game, links the system font instead of a copy of it, and knows no build folder.
dir=${1:-build/package-build}
out=${2:-build/package}
if [[ -z ${SOURCE_DATE_EPOCH:-} ]]; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null || echo 1766577600)
fi
export SOURCE_DATE_EPOCH
# Debian's flags, every hardening feature on (bindnow too); paths in the objects relative
# to the source root. CMake takes no CPPFLAGS: they join the compilers' flags.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
# The build folder's path as well, wherever it is (the compilers' working folder, in the
# debug lines that the build id is worked out from before they are stripped). The last
# map that matches wins, so this one also holds for a build folder inside the sources.
mkdir -p "$dir"
build_map="-ffile-prefix-map=$(realpath "$dir")=."
CFLAGS="$CFLAGS $build_map" CXXFLAGS="$CXXFLAGS $build_map"
# ccache, where it is in use, would otherwise hand the compilers source paths relative to
# the build folder, which the maps above do not see: the package would then depend on
# whether ccache built it.
export CCACHE_BASEDIR=
# Given outright, so that a build folder configured before takes them too.
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCUBETUMBLE_WERROR=ON \
    -DCMAKE_C_FLAGS="$CFLAGS $CPPFLAGS" -DCMAKE_CXX_FLAGS="$CXXFLAGS $CPPFLAGS" \
    -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" \
    -DCUBETUMBLE_TESTS=OFF -DCUBETUMBLE_BENCH=OFF -DCUBETUMBLE_LINK_SYSTEM_FONT=ON \
    -DCUBETUMBLE_BUILD_FOLDER_FALLBACK=OFF -DCUBETUMBLE_INSTALL_BINDIR=games \
    -DCMAKE_STRIP="$PWD/scripts/debian-strip.sh" >/dev/null
# Every object made again: one left from an earlier build may have been made otherwise.
cmake --build "$dir" -j "$(nproc)" --clean-first >/dev/null
rm -rf "$out"
mkdir -p "$out"
out=$(realpath "$out")
(cd "$dir" && cpack -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"
deb=$(ls "$out"/*.deb)
echo "$deb"
