#!/usr/bin/env bash
# Builds tests/embedding, a project of its own that takes this checkout in with
# add_subdirectory and links cubetumble_game, and runs what it built: the build
# works from the project's own paths, whatever project it is part of. Its default
# target (everything the game adds to it) must build, and the game's install rules
# and package must stay out of the other project's.
# Usage: scripts/check-embedding.sh [build-dir]   (default: build/embedding)
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
dir=${1:-build/embedding}
fail() {
    echo "check-embedding: FAILED: $*" >&2
    exit 1
}
cmake -S tests/embedding -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCUBETUMBLE_CHECKOUT="$PWD" >/dev/null
cmake --build "$dir" -j "$(nproc)" >/dev/null
"$dir/embedding"
[[ ! -e $dir/CPackConfig.cmake ]] || fail "the game's CPack settings reached the embedding project"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage cmake --install "$dir" --prefix /usr >/dev/null
installed=$(cd "$stage" && find . -type f | sed 's|^\./||' | sort | tr '\n' ' ')
[[ $installed == "usr/bin/embedding " ]] ||
    fail "installing the embedding project installs more than its own program: $installed"
echo "check-embedding: default target built, only the embedding program installed"
