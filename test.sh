#!/usr/bin/env bash
# Installs what is missing, checks the C++ formatting and the layering of the
# includes, builds the release and sanitizer builds, runs every test in both, a
# short offscreen run of the game, a build of the game as part of another CMake
# project, a short run in a window on a virtual display, the Debian package
# installed and run, the browser page played in Chromium and the short form of the
# reliability checks. Exits non-zero when anything fails.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")"

jobs=$(nproc)
passed=()
failed=()

# Runs one named step and records the outcome; returns its status.
step() {
    local name=$1
    shift
    echo "==> $name"
    if "$@"; then
        passed+=("$name")
    else
        failed+=("$name")
        echo "==> FAILED: $name" >&2
        return 1
    fi
}

run_tests() {
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir "build/$1" --output-on-failure --no-tests=error --timeout 600 -j "$jobs"
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

source scripts/design-png.sh

smoke_run() {
    local shot=$tmp/smoke.png
    # Its own data folder, so the run leaves nothing in the user's.
    CUBETUMBLE_DATA_DIR=$tmp/data build/release/cubetumble --offscreen --frames 30 --fast \
        --data-dir "$tmp/data" --screenshot "$shot" || return 1
    if ! is_design_size_png "$shot"; then
        echo "smoke run: $shot is missing or not a 750 x 1334 PNG" >&2
        return 1
    fi
}

step "install packages" scripts/install-deps.sh || true
if ((${#failed[@]} == 0)); then
    step "format check" scripts/check-format.sh || true
    # The board knows no screen, replay and player stay apart, no circle through the rules.
    step "layering check" scripts/include-graph.py --check || true
    if step "release build" scripts/build.sh release; then
        step "release tests" run_tests release || true
        step "smoke run" smoke_run || true
        step "window smoke run" scripts/xvfb-smoke.sh build/release/cubetumble || true
        # Held keys in a window, played by X key events, timed in frames.
        step "held keys in a window" scripts/xvfb-keys.sh build/release/cubetumble || true
        # Another CMake project takes the game in with add_subdirectory.
        step "embedding check" scripts/check-embedding.sh || true
        # The .deb and cmake --install: validators, lintian, the installed game's menu.
        step "install and package" scripts/install-test.sh || true
    fi
    if step "sanitizer build" scripts/build.sh asan; then
        step "sanitizer tests" run_tests asan || true
    fi
    # The browser page, built with emscripten and played in Chromium.
    if [[ -x build/release/cubetumble ]]; then
        step "browser test" scripts/web/test.sh || true
    fi
    # Kills, full disks, damaged assets, a short soak and 30 s of each fuzzer.
    if [[ -x build/release/cubetumble && -x build/asan/cubetumble ]]; then
        step "reliability checks" scripts/reliability/run-all.sh --short --no-build || true
    fi
fi

if ((${#failed[@]} > 0)); then
    echo "test.sh: FAILED: ${failed[*]} (passed: ${passed[*]:-none})"
    exit 1
fi
echo "test.sh: all passed (${passed[*]})"
