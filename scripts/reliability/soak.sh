#!/usr/bin/env bash
# Soak: hours of play in one process under the sanitizers. Runs
# tests/reliability/soak (the careless built-in player plays complete games in
# each of the four modes through the test driver, the board's rules checked after
# every step, resident memory compared between game 10 and the last) from the
# sanitizer build, with leak checking on and any sanitizer report fatal.
#
# Options:
#   --build-dir DIR   the build holding tests/reliability/soak (default build/asan,
#                     made by scripts/build.sh asan; any build works)
#   --short           3 games per mode (for CI); the default is 200 per mode
#   --games N         N games per mode
#   --draw-every F    draw the scene every F frames (the soak's default otherwise)
#
# Figures at the end, e.g.:
#   games per mode: 200  locks: 51234  invariant failures: 0  stuck games: 0
#   sanitizer reports: 0  wall: 812 s
# Exits non-zero when the soak fails (a rule broken, a game that never ends,
# memory growth over 5 %: resident memory, or the heap in use in a sanitizer
# build) or a sanitizer reported anything.
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/../.."

build=build/asan
games=200
extra=()
while (($#)); do
    case $1 in
        --build-dir) build=${2:?--build-dir needs a folder}; shift 2 ;;
        --short) games=3; shift ;;
        --games) games=${2:?--games needs a number}; shift 2 ;;
        --draw-every) extra+=(--draw-every "${2:?--draw-every needs a number}"); shift 2 ;;
        *) echo "soak.sh: unknown option '$1'" >&2; exit 2 ;;
    esac
done

soak=$build/tests/reliability/soak
if [[ ! -x $soak ]]; then
    echo "soak.sh: $soak is missing; build it (scripts/build.sh asan)" >&2
    exit 2
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

echo "soak: $games games per mode from $soak"
start=$(date +%s)
status=0
# The drivers' data folders go under $tmp too.
TMPDIR=$tmp TEST_TMPDIR=$tmp SDL_AUDIODRIVER=dummy \
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$soak" --games "$games" "${extra[@]}" >"$tmp/out" 2>"$tmp/err" || status=$?
wall=$(($(date +%s) - start))

reports=$(grep -cE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$tmp/err" || true)
if ((status != 0 || reports > 0)); then
    echo "soak: exit status $status; the end of its stderr:" >&2
    grep -v '^cubetumble: W/AudioEngine' "$tmp/err" | tail -n 60 >&2 || true
fi
cat "$tmp/out"
echo "sanitizer reports: $reports  wall: $wall s"
((status == 0 && reports == 0))
