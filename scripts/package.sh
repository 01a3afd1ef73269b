#!/usr/bin/env bash
# Builds the Debian package of the game with CPack into build/package/.
# Usage: scripts/package.sh        (prints the path of the .deb on its last line)
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

# Its own build folder: the package puts the executable in /usr/games, as Debian's policy
# asks of a game, and links the system font instead of a copy of it.
dir=build/package-build
out=build/package
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCUBETUMBLE_WERROR=ON \
    -DCUBETUMBLE_TESTS=OFF -DCUBETUMBLE_BENCH=OFF -DCUBETUMBLE_LINK_SYSTEM_FONT=ON \
    -DCUBETUMBLE_INSTALL_BINDIR=games >/dev/null
cmake --build "$dir" -j "$(nproc)" >/dev/null
rm -rf "$out"
mkdir -p "$out"
(cd "$dir" && cpack -B "$PWD/../../$out" >/dev/null)
rm -rf "$out/_CPack_Packages"
deb=$(ls "$out"/*.deb)
echo "$deb"
