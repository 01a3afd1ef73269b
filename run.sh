#!/usr/bin/env bash
# Builds Cubetumble (installing what is missing) and starts it.
# Usage: ./run.sh [--offscreen] [--frames N] [--fast] [--screenshot FILE.png]
#                 [--data-dir DIR] [--lang CODE] [--seed N] [--help] [--version]
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")"

needs_display=1
for arg in "$@"; do
    case $arg in
        --offscreen | --help | -h | --version) needs_display=0 ;;
    esac
done
# Said before building, so nobody waits for a build that cannot be shown.
if ((needs_display)) && [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
    echo "cubetumble: no display found; run ./run.sh --offscreen to play without a window" >&2
    exit 1
fi

scripts/install-deps.sh
scripts/build.sh release
exec build/release/cubetumble "$@"
