#!/usr/bin/env bash
# Every reliability check of the game, one after another, with the figures of each:
#   store kills      the store writer killed at random moments (kill-store.py)
#   game kills       the game killed at random moments while it pauses and saves (kill-game.py)
#   game-over kills  the game killed before, inside and just after the save of a game over
#                    (kill-game.py --at-game-over; needs strace)
#   display kills    the X server killed under a window on each screen (kill-display.py, both builds)
#   end signals      SIGTERM to a window run on each screen (kill-display.py --signal TERM,
#                    both builds)
#   window closes    the window destroyed by another client on each screen, no window manager
#                    (kill-display.py --close-window, both builds)
#   hostile inputs   links and devices planted where the game writes, a pipe where it reads,
#                    oversized texts, replays, pictures, sounds and stores (hostile-inputs.py)
#   two runs         two runs started together on one data folder (two-runs.py)
#   full disk        a full tmpfs, a file-size limit and a read-only folder (full-disk.sh)
#   system calls     write, sync, rename, sync of the folder, in that order (syscall-order.sh)
#   assets           each resource file removed or replaced by garbage (assets.sh, both builds)
#   soak             complete games in every mode under the sanitizers (soak.sh)
#   fuzzing          every reader of outside input under libFuzzer (fuzz.sh)
# The failing-file-operation and tampered-store checks are tests of the test suite
# (StoreFaultTest, TamperedStoreTest); ./test.sh runs them in both builds.
#
# Usage: scripts/reliability/run-all.sh [--short] [--no-build]
#   --short     the CI form: fewer kills, short runs, 3 soak games a mode, 30 s a fuzzer
#   --no-build  use build/release and build/asan as they are (the fuzz build is still made)
# Exits non-zero when any check failed; the summary names them.
set -uo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/../.."

short=()
aimed_kills=(--kills 100)
fuzz_time=(--seconds 600)
build=1
for arg in "$@"; do
    case $arg in
        --short) short=(--short) aimed_kills=(--kills 10) fuzz_time=(--short) ;;
        --no-build) build=0 ;;
        -h | --help)
            sed -n '2,25p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
            exit 0
            ;;
        *)
            echo "run-all: unknown option '$arg' (--short, --no-build)" >&2
            exit 2
            ;;
    esac
done

if ((build)); then
    scripts/build.sh release || exit 1
    scripts/build.sh asan || exit 1
fi

passed=()
failed=()
log=$(mktemp -d)
trap 'rm -rf "$log"' EXIT

# Runs one check, keeps its output and echoes its last lines (its figures).
check() {
    local name=$1
    shift
    local out=$log/${name// /-}.txt
    echo "==> $name: $*"
    local start=$SECONDS
    if "$@" >"$out" 2>&1; then
        passed+=("$name")
        tail -n 6 "$out"
    else
        failed+=("$name")
        tail -n 30 "$out"
        echo "==> FAILED: $name" >&2
    fi
    echo "    ($((SECONDS - start)) s)"
}

check "store kills" python3 scripts/reliability/kill-store.py "${short[@]}" --build-dir build/release
check "game kills" python3 scripts/reliability/kill-game.py "${short[@]}" --build-dir build/release
check "game-over kills" python3 scripts/reliability/kill-game.py --at-game-over "${aimed_kills[@]}" \
    --build-dir build/release
check "display kills" python3 scripts/reliability/kill-display.py --build-dir build/release
check "display kills under sanitizers" python3 scripts/reliability/kill-display.py --build-dir build/asan
check "end signals" python3 scripts/reliability/kill-display.py --signal TERM --build-dir build/release
check "end signals under sanitizers" python3 scripts/reliability/kill-display.py --signal TERM --build-dir build/asan
check "window closes" python3 scripts/reliability/kill-display.py --close-window --build-dir build/release
check "window closes under sanitizers" python3 scripts/reliability/kill-display.py --close-window --build-dir build/asan
check "hostile inputs" python3 scripts/reliability/hostile-inputs.py --build-dir build/release
check "two runs" python3 scripts/reliability/two-runs.py --build-dir build/release
check "full disk" scripts/reliability/full-disk.sh "${short[@]}" --build-dir build/release
check "system calls" scripts/reliability/syscall-order.sh "${short[@]}" --build-dir build/release
check "assets" scripts/reliability/assets.sh "${short[@]}" --build-dir build/release
check "assets under sanitizers" scripts/reliability/assets.sh "${short[@]}" --build-dir build/asan
check "soak" scripts/reliability/soak.sh "${short[@]}" --build-dir build/asan
check "fuzzing" scripts/reliability/fuzz.sh "${fuzz_time[@]}"

echo
if ((${#failed[@]} > 0)); then
    echo "reliability: FAILED: ${failed[*]} (passed: ${passed[*]:-none})"
    exit 1
fi
echo "reliability: all passed (${passed[*]})"
