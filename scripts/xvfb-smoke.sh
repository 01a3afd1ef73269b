#!/usr/bin/env bash
# Plays a few seconds of the game (the built-in player, when the executable has
# one) in a real window on a virtual X display, then checks the window: the
# game's own screenshot must have the window's size, and the window's pixels on
# the X server must not be blank. Exits non-zero on failure; when no virtual
# display can be started it says so and exits 0, as there is nothing to check.
# Usage: scripts/xvfb-smoke.sh [EXECUTABLE]   (default: build/release/cubetumble)
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

exe=${1:-build/release/cubetumble}
frames=240 # four seconds in real time

fail() {
    echo "xvfb smoke: FAILED: $*" >&2
    exit 1
}
skip() {
    echo "xvfb smoke: skipped: $*"
    exit 0
}

[[ -x $exe ]] || fail "$exe is not built"
for tool in Xvfb xwininfo xwd od; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (scripts/install-deps.sh)"
done

tmp=$(mktemp -d)
xvfb_pid=
game_pid=
cleanup() {
    [[ -n $game_pid ]] && kill "$game_pid" 2>/dev/null
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT

# -displayfd lets the server pick a free display number and tell us which.
source scripts/xvfb-start.sh
start_xvfb 1280x1024

play=()
"$exe" --help | grep -q -- '--autoplay' && play=(--autoplay)

shot=$tmp/window.png
CUBETUMBLE_DATA_DIR=$tmp/data SDL_AUDIODRIVER=dummy \
    "$exe" "${play[@]}" --frames "$frames" --data-dir "$tmp/data" --screenshot "$shot" \
    >"$tmp/game.log" 2>&1 &
game_pid=$!

# The window's size and pixels, read from the X server while the game runs.
width= height=
for _ in $(seq 100); do
    if info=$(xwininfo -name Cubetumble 2>/dev/null); then
        width=$(awk '/^ *Width:/ {print $2}' <<<"$info")
        height=$(awk '/^ *Height:/ {print $2}' <<<"$info")
        window=$(awk '/Window id:/ {print $4}' <<<"$info")
        break
    fi
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
done
[[ -n $width ]] || fail "no window named Cubetumble appeared: $(tail -n 3 "$tmp/game.log")"
sleep 2 # let the game draw some frames before looking
xwd -silent -id "$window" >"$tmp/window.xwd" || fail "xwd could not read the window"

status=0
wait "$game_pid" || status=$?
game_pid=
((status == 0)) || fail "the game exited with status $status: $(tail -n 3 "$tmp/game.log")"

# PNG signature, then the IHDR chunk's width and height as big-endian numbers.
header=$(od -An -tx1 -N24 "$shot" 2>/dev/null | tr -d ' \n')
[[ ${header:0:16} == 89504e470d0a1a0a ]] || fail "$shot is not a PNG"
shot_width=$((16#${header:32:8}))
shot_height=$((16#${header:40:8}))
if ((shot_width != width || shot_height != height)); then
    fail "screenshot is ${shot_width} x ${shot_height}, the window ${width} x ${height}"
fi

# The dump ends with the window's 32-bit pixels; a blank window has one or two colours.
pixels=$((width * height * 4))
colours=$(tail -c "$pixels" "$tmp/window.xwd" | od -An -v -tx4 -w4 | sort -u | wc -l)
((colours > 100)) || fail "the window shows only $colours colours: blank"

echo "xvfb smoke: ${width} x ${height} window, ${colours} colours, ${play[*]:-menu} run ok"
