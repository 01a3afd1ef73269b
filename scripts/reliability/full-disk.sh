#!/usr/bin/env bash
# Plays the game offscreen (--autoplay --fast, pausing now and then, which saves) with its
# data folder where the store cannot be written, each time with a store of an earlier run in
# it:
#   full tmpfs   a 16 KiB tmpfs filled up after the store was put in (skipped when mount is
#                refused)
#   size limit   a file-size limit of 1 KiB (ulimit -f), smaller than any store; the game must
#                take the write error, not die of SIGXFSZ
#   read only    a read-only bind mount of the folder (else a read-only tmpfs, else chattr +i;
#                the one that worked is printed; root ignores permission bits)
# Each must: exit 0, leave the earlier store byte for byte as it was, and print the store's
# failure line ("store: cannot save ...") exactly once on stderr.
#
# Options: --build-dir DIR (default build/release), --short (800 frames a case instead of
#          3000), --frames N.
# Figures, one line a case and a total:
#   full tmpfs: exit 0  store intact: yes  failure lines: 1
#   cases: 3  passed: 3  failed: 0  skipped: 0
# Exits 1 when a case fails, 2 on bad usage or a missing build.
set -euo pipefail

# The default build is the one beside this script, wherever it is run from.
build=$(dirname "${BASH_SOURCE[0]}")/../../build/release
frames=3000
while (($#)); do
    case $1 in
        --build-dir) build=${2:?--build-dir needs a folder}; shift 2 ;;
        --short) frames=800; shift ;;
        --frames) frames=${2:?--frames needs a number}; shift 2 ;;
        *) echo "full-disk: unknown option $1" >&2; exit 2 ;;
    esac
done

game=$build/cubetumble
if [[ ! -x $game ]]; then
    echo "full-disk: $game is missing; build first (scripts/build.sh release)" >&2
    exit 2
fi

tmp=$(mktemp -d)
mounts=()
cleanup() {
    local m
    for m in "${mounts[@]}"; do umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true; done
    chattr -R -i "$tmp" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

args=(--offscreen --fast --autoplay)
# Pausing saves the game; without it only a game over would try to.
if "$game" --help | grep -q -- --autoplay-pause-every; then
    args+=(--autoplay-pause-every 2)
fi

# Runs the game on data folder $1 with the shell prefix in the rest (a limit); its stderr
# goes to $tmp/err through a pipe, so that a file-size limit cannot reach it.
play() {
    local dir=$1
    shift
    local status=0
    "$@" env -u CUBETUMBLE_DATA_DIR SDL_AUDIODRIVER=dummy "$game" "${args[@]}" \
        --frames "${frames_now:-$frames}" --data-dir "$dir" 2>&1 >/dev/null |
        cat >"$tmp/err" || status=$?
    return "$status"
}

passed=0
failed=0
skipped=0

# Judges the run on folder $2 for case $1 and prints its line.
judge() {
    local name=$1 dir=$2 status=$3 intact=no lines
    cmp -s "$tmp/earlier.store" "$dir/cubetumble.store" && intact=yes
    lines=$(grep -c '^cubetumble: store: cannot save' "$tmp/err" || true)
    echo "$name: exit $status  store intact: $intact  failure lines: $lines"
    if [[ $status == 0 && $intact == yes && $lines == 1 ]]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        sed 's/^/    stderr: /' "$tmp/err" | head -5
    fi
}

skip() {
    echo "$1: skipped ($2)"
    skipped=$((skipped + 1))
}

# The earlier store: what a short ordinary run leaves (a paused game, when the game pauses).
if ! frames_now=$((frames < 300 ? frames : 300)) play "$tmp/earlier" ||
    [[ ! -s $tmp/earlier/cubetumble.store ]]; then
    echo "full-disk: the ordinary run saved nothing" >&2
    cat "$tmp/err" >&2
    exit 1
fi
cp "$tmp/earlier/cubetumble.store" "$tmp/earlier.store"

full_tmpfs() {
    local dir=$tmp/full status=0
    mkdir "$dir"
    if ! mount -t tmpfs -o size=16k,mode=0755 tmpfs "$dir" 2>/dev/null; then
        skip "full tmpfs" "mount -t tmpfs refused"
        return
    fi
    mounts+=("$dir")
    cp "$tmp/earlier.store" "$dir/cubetumble.store"
    dd if=/dev/zero of="$dir/filler" bs=1k 2>/dev/null || true  # up to ENOSPC
    play "$dir" || status=$?
    judge "full tmpfs" "$dir" "$status"
}

size_limit() {
    local dir=$tmp/limit status=0
    mkdir "$dir"
    cp "$tmp/earlier.store" "$dir/cubetumble.store"
    play "$dir" prlimit --fsize=1024 -- || status=$?
    judge "size limit" "$dir" "$status"
}

# Makes a read-only folder holding the earlier store; sets ro_dir to it and ro_how to how
# (not in a subshell: the mounts must reach the clean-up).
make_read_only() {
    ro_dir=$tmp/ro
    mkdir "$ro_dir"
    cp "$tmp/earlier.store" "$ro_dir/cubetumble.store"
    if mount --bind "$ro_dir" "$ro_dir" 2>/dev/null; then
        mounts+=("$ro_dir")
        if mount -o remount,bind,ro "$ro_dir" 2>/dev/null; then
            ro_how="read-only bind mount"
            return
        fi
    fi
    ro_dir=$tmp/ro-tmpfs
    mkdir "$ro_dir"
    if mount -t tmpfs -o size=1m tmpfs "$ro_dir" 2>/dev/null; then
        mounts+=("$ro_dir")
        cp "$tmp/earlier.store" "$ro_dir/cubetumble.store"
        if mount -o remount,ro "$ro_dir" 2>/dev/null; then
            ro_how="read-only tmpfs"
            return
        fi
    fi
    ro_dir=$tmp/ro-immutable
    mkdir "$ro_dir"
    cp "$tmp/earlier.store" "$ro_dir/cubetumble.store"
    ro_how="chattr +i"
    chattr +i "$ro_dir" 2>/dev/null
}

read_only() {
    local status=0
    if ! make_read_only; then
        skip "read only" "no bind mount, tmpfs or chattr worked"
        return
    fi
    local dir=$ro_dir how=$ro_how
    if touch "$dir/probe" 2>/dev/null; then
        skip "read only" "$how left the folder writable"
        return
    fi
    play "$dir" || status=$?
    judge "read only ($how)" "$dir" "$status"
}

full_tmpfs
size_limit
read_only

echo "cases: $((passed + failed + skipped))  passed: $passed  failed: $failed  skipped: $skipped"
((failed == 0))
