#!/usr/bin/env bash
# Builds tests/embedding, a project of its own that takes this checkout in with
# add_subdirectory and links cubetumble_game, and runs what it built: the build
# works from the project's own paths, whatever project it is part of.
# Usage: scripts/check-embedding.sh [build-dir]   (default: build/embedding)
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
dir=${1:-build/embedding}
cmake -S tests/embedding -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCUBETUMBLE_CHECKOUT="$PWD" >/dev/null
cmake --build "$dir" -j "$(nproc)" --target embedding >/dev/null
"$dir/embedding"
