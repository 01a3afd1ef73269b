#!/usr/bin/env bash
# Held keys in a real window: plays the game on a virtual X display by X key events
# alone (xdotool), recording them, then replays the recording offscreen with the fixed
# dt (--fast) and times the piece's shifts against the keys in frames, from the game's
# debug lines (a window's frames last as long as its drawing takes). Checks that a
# held Left or Right moves at once, first repeats after the key-repeat delay (170 ms)
# and then every interval (50 ms), each within one frame, and that with Left and
# Right held together the piece turns back at most once; then the same with a repeat
# given by --key-repeat. The menus on the way (Play,
# the mode, the first game's help) are worked by keys too.
# Exits non-zero on failure; without Xvfb or xdotool it says so and exits 0.
# Usage: scripts/xvfb-keys.sh [EXECUTABLE]   (default: build/release/cubetumble)
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

exe=${1:-build/release/cubetumble}

fail() {
    echo "xvfb keys: FAILED: $*" >&2
    exit 1
}
skip() {
    echo "xvfb keys: skipped: $*"
    exit 0
}

[[ -x $exe ]] || fail "$exe is not built"
for tool in Xvfb xdotool python3; do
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

source scripts/xvfb-start.sh
start_xvfb 1280x1024

# Recording keeps the loop from sleeping between frames: one frame every 1/60 s.
SDL_AUDIODRIVER=dummy "$exe" --verbose --seed 5 --data-dir "$tmp/data" --record "$tmp/keys.replay" \
    >"$tmp/out.log" 2>"$tmp/game.log" &
game_pid=$!

window=$(timeout 20 xdotool search --sync --onlyvisible --name Cubetumble | head -n 1) ||
    fail "no window named Cubetumble appeared: $(tail -n 3 "$tmp/game.log")"
xdotool windowfocus --sync "$window"

# The wall-clock waits only give the X server and the game time to pass the events on;
# what is measured is counted in the game's frames.
press() {
    xdotool key "$1"
    sleep "${2:-0.6}"
}
press Return    # shows the focus on Play
press Return    # Play: the mode choice
press Return 1  # its first mode: a classic game, under the first game's help
press Escape    # the help goes
xdotool keydown Left # to the left wall
sleep 0.5
xdotool keyup Left
sleep 0.3
xdotool keydown Right # across the board
sleep 1
xdotool keydown Left # both held: the last pressed takes the piece back across
sleep 1
xdotool keyup Left # Right has it again
sleep 0.5
xdotool keyup Right
sleep 0.3

kill -TERM "$game_pid"
status=0
wait "$game_pid" || status=$?
game_pid=
((status == 0)) || fail "the game exited with status $status: $(tail -n 3 "$tmp/game.log")"
[[ -s $tmp/keys.replay ]] || fail "the game wrote no recording"

cat >"$tmp/check.py" <<'PY'
import re
import sys

FRAME_MS = 1000 / 60
DELAY_MS, INTERVAL_MS = int(sys.argv[2]), int(sys.argv[3])
events = []  # (frame, kind, side): kind is down, up or moved
for line in open(sys.argv[1], errors="replace"):
    found = re.search(r"keys: (moved )?(left|right) ?(down|up)? at frame (\d+)", line)
    if found:
        kind = "moved" if found.group(1) else found.group(3)
        events.append((int(found.group(4)), kind, found.group(2)))
if not any(kind == "down" for _, kind, _ in events):
    sys.exit("xvfb keys: FAILED: no key reached the game (its log has no 'keys:' lines)")

faults = []
report = []
held = {}  # side -> frame it went down
moves_of = {"left": [], "right": []}
for frame, kind, side in events:
    if kind == "down":
        held[side] = frame
        moves_of[side] = []
    elif kind == "moved":
        moves_of[side].append(frame)
    elif kind == "up" and side in held:
        start = held.pop(side)
        moves = [m for m in moves_of[side] if m >= start]
        # Only the moves of this key's own run: from its press, or from the frame the
        # other key let it have the piece back (the first move of a run is at once).
        runs = [[]]
        for m in moves:
            if runs[-1] and m - runs[-1][-1] > DELAY_MS / FRAME_MS + 1:
                runs.append([])
            runs[-1].append(m)
        for run in runs:
            if len(run) < 3:
                continue
            first = (run[1] - run[0]) * FRAME_MS
            gaps = [(b - a) * FRAME_MS for a, b in zip(run[1:], run[2:])]
            report.append(f"{side}: first repeat {first:.1f} ms, then {', '.join(f'{g:.1f}' for g in gaps)} ms")
            if abs(first - DELAY_MS) > FRAME_MS:
                faults.append(f"{side}: first repeat after {first:.1f} ms, not {DELAY_MS} +- one frame")
            for gap in gaps:
                if abs(gap - INTERVAL_MS) > FRAME_MS:
                    faults.append(f"{side}: a repeat {gap:.1f} ms after the last, not {INTERVAL_MS} +- one frame")

# While both keys are held, the piece turns back at most once.
down = set()
sides = []  # the side of each move made while both were held, the one before first
last_move = None
both_frames = 0
both_since = None
for frame, kind, side in events:
    if kind == "down":
        down.add(side)
        if len(down) == 2:
            both_since = frame
            if last_move:
                sides.append(last_move)
    elif kind == "up":
        if len(down) == 2 and both_since is not None:
            both_frames += frame - both_since
            both_since = None
        down.discard(side)
    elif kind == "moved":
        if len(down) == 2:
            sides.append(side)
        last_move = side
if both_frames == 0:
    faults.append("Left and Right were never held together")
else:
    turns = sum(1 for a, b in zip(sides, sides[1:]) if a != b)
    report.append(f"both held for {both_frames} frames: moves {''.join(s[0] for s in sides)}, {turns} turn back")
    if turns > 1:
        faults.append(f"the piece turned back {turns} times while Left and Right were both held")
    if not sides or sides[-1] != "left":
        faults.append("the key pressed last (Left) did not move the piece")

label = f"key repeat {DELAY_MS},{INTERVAL_MS}"
for line in report:
    print(f"xvfb keys: {label}: {line}")
if faults:
    sys.exit(f"xvfb keys: FAILED with {label}: " + "; ".join(faults))
print(f"xvfb keys: {label}: held-key timings and Left+Right ok")
PY

# The same input, frame for frame, with every frame 1/60 s long: with the default key
# repeat, and with one given on the command line.
for repeat in 170,50 260,100; do
    given=()
    [[ $repeat == 170,50 ]] || given=(--key-repeat "$repeat")
    SDL_AUDIODRIVER=dummy "$exe" --offscreen --fast --verbose --replay "$tmp/keys.replay" \
        "${given[@]}" --data-dir "$tmp/replay-$repeat" >/dev/null 2>"$tmp/replay.log" ||
        fail "the replay failed: $(tail -n 3 "$tmp/replay.log")"
    python3 "$tmp/check.py" "$tmp/replay.log" "${repeat%,*}" "${repeat#*,}"
done
