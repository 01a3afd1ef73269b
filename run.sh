#!/usr/bin/env bash
# Builds Cubetumble (installing what is missing) and starts it.
# Usage: ./run.sh [--offscreen] [--frames N] [--fast] [--screenshot FILE.png]
#                 [--data-dir DIR] [--lang CODE] [--seed N] [--help] [--version]
#        ./run.sh --web [--port N]   builds the browser page and serves it on localhost
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")"

if [[ ${1:-} == --web ]]; then
    shift
    port=8080
    if [[ ${1:-} == --port ]]; then
        port=${2:?--port wants a number}
        shift 2
    fi
    (($# == 0)) || { echo "run.sh: --web takes only --port N" >&2; exit 2; }
    scripts/web/build.sh
    # Prints the address to open, then serves until interrupted.
    exec python3 scripts/web/serve.py --port "$port" build/web/page
fi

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
