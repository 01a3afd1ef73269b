#!/usr/bin/env bash
# Configures (only when the settings changed) and builds one kind of build
# under build/<kind>.
# Usage: scripts/build.sh [release|asan|dev|fuzz] [TARGET...]   (default: release, everything)
# fuzz: clang with libFuzzer, address and undefined-behaviour sanitizers (fuzz/).
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

kind=${1:-release}
shift || true
case $kind in
    release)
        settings=(-DCMAKE_BUILD_TYPE=Release -DCUBETUMBLE_WERROR=ON)
        ;;
    asan)
        # -O1 keeps the sanitizer build fast enough to run every test.
        settings=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_C_FLAGS_DEBUG=-g -O1"
            "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" -DCUBETUMBLE_SANITIZE=ON -DCUBETUMBLE_WERROR=ON
            -DCUBETUMBLE_BENCH=OFF)
        ;;
    dev)
        settings=(-DCMAKE_BUILD_TYPE=Debug)
        ;;
    fuzz)
        # Optimised but with full debug lines, so a crash report points at the source.
        settings=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
            -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-g -O1"
            "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-g -O1"
            -DCUBETUMBLE_FUZZ=ON -DCUBETUMBLE_WERROR=ON -DCUBETUMBLE_TESTS=OFF
            -DCUBETUMBLE_BENCH=OFF)
        ;;
    *)
        echo "build: unknown build kind '$kind' (release, asan, dev or fuzz)" >&2
        exit 2
        ;;
esac

dir=build/$kind
stamp=$dir/.configured-with
wanted=$(printf '%s\n' "${settings[@]}")
# CMake re-runs itself when CMakeLists change; only a change of settings (or a
# missing cache) needs a configure from here.
if [[ ! -f $dir/CMakeCache.txt || ! -f $stamp || $(<"$stamp") != "$wanted" ]]; then
    cmake -S . -B "$dir" "${settings[@]}"
    printf '%s\n' "$wanted" >"$stamp"
fi
# The fuzz build needs neither the game's resources nor its executable.
targets=()
[[ $kind == fuzz ]] && targets=(--target fuzzers)
(($# > 0)) && targets=(--target "$@")
cmake --build "$dir" -j "$(nproc)" "${targets[@]}"
