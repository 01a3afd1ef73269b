#!/usr/bin/env bash
# After an intended change to a rule of the game, writes the state hash that each
# committed recording now ends in beside it (tests/fixtures/replays/<mode>.hash),
# exactly as the replay test computes it. Review the diff: only the rule change
# should explain it.
# Usage: scripts/renew-replay-hashes.sh [build-dir]   (default: build/release)
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
build=${1:-build/release}
exe=$build/cubetumble
if [[ ! -x $exe ]]; then
    echo "renew-replay-hashes: no $exe; build it first (scripts/build.sh release)" >&2
    exit 1
fi

for replay in tests/fixtures/replays/*.replay; do
    data=$(mktemp -d)
    hash=$("$exe" --offscreen --fast --frames 1500 --print-state-hash --data-dir "$data" \
        --replay "$replay" 2>/dev/null | sed -n 's/^state-hash \([0-9a-f]\{16\}\)$/\1/p')
    rm -rf "$data"
    if [[ -z $hash ]]; then
        echo "renew-replay-hashes: $replay gave no hash" >&2
        exit 1
    fi
    echo "$hash" >"${replay%.replay}.hash"
    echo "${replay%.replay}.hash: $hash"
done
