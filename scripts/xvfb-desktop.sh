#!/usr/bin/env bash
# The game's window as a desktop meets it, on a virtual X display with a window
# manager (openbox), then without one:
# - its class is the desktop id and it carries the icon (WM_CLASS, _NET_WM_ICON);
# - started with a launcher's startup id, the window carries the id and the desktop
#   is told that the start is complete (_NET_STARTUP_ID, _NET_STARTUP_INFO_BEGIN);
# - five starts and quits: the stored inner position moves 0 px under the window manager;
# - a stored window larger than the screen opens with its frame inside the screen;
# - a window started fullscreen and left with F11 comes back where it was;
# - without a window manager, F11 shows the whole game over the whole screen.
# Every run has a data folder of its own. When Xvfb cannot start it says so and
# exits 0, as there is nothing to check.
# Usage: scripts/xvfb-desktop.sh [EXECUTABLE]   (default: build/release/cubetumble)
#        scripts/xvfb-desktop.sh --launch DESKTOP_FILE EXECUTABLE
#   (--launch: only the first window, started by `gio launch` from its menu entry)
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

launch=
if [[ ${1:-} == --launch ]]; then
    launch=$2
    shift 2
fi
exe=${1:-build/release/cubetumble}
desktop_id=org.cubetumble.cubetumble
screen_w=1280 screen_h=1024

fail() {
    echo "xvfb desktop: FAILED: $*" >&2
    exit 1
}
skip() {
    echo "xvfb desktop: skipped: $*"
    exit 0
}

[[ -x $exe ]] || fail "$exe is not there"
for tool in Xvfb openbox xprop xwininfo xev xdotool; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (scripts/install-deps.sh)"
done

tmp=$(mktemp -d)
xvfb_pid= wm_pid= game_pid= xev_pid=
stop() {
    local pid=$1
    [[ -n $pid ]] || return 0
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}
cleanup() {
    stop "$game_pid"
    stop "$xev_pid"
    stop "$wm_pid"
    stop "$xvfb_pid"
    rm -rf "$tmp"
}
trap cleanup EXIT

source scripts/xvfb-start.sh
start_xvfb "${screen_w}x${screen_h}"
export SDL_AUDIODRIVER=dummy

start_wm() {
    openbox --sm-disable >"$tmp/openbox.log" 2>&1 &
    wm_pid=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    fail "openbox did not start: $(tail -n 2 "$tmp/openbox.log")"
}

# The id of the game's window once it is mapped, found by its class.
window_of_game() {
    local id
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --classname "$desktop_id" 2>/dev/null | head -n 1 || true)
        [[ -n $id ]] && echo "$id" && return 0
        [[ -z $game_pid ]] || kill -0 "$game_pid" 2>/dev/null || break
        sleep 0.1
    done
    fail "no mapped window of class $desktop_id: $(tail -n 3 "$tmp/game.log")"
}

# Quits a game that gio started (not a child of ours): by its _NET_WM_PID.
end_launched_game() {
    local pid
    pid=$(xprop -id "$1" _NET_WM_PID | awk '{print $3}')
    [[ $pid =~ ^[0-9]+$ ]] || fail "the window has no _NET_WM_PID"
    kill -TERM "$pid"
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    fail "the game started by gio did not end on SIGTERM"
}

# Quits the running game as a desktop does (SIGTERM ends a run as closing it does).
end_game() {
    kill -TERM "$game_pid"
    local status=0
    wait "$game_pid" || status=$?
    game_pid=
    ((status == 0)) || fail "the game exited with status $status: $(tail -n 3 "$tmp/game.log")"
}

state_value() { awk -v key="$2" '$1 == key {print $2}' "$1"; }

start_wm

# --- one window, started as a launcher starts it ---------------------------------------
xev -root -event property >"$tmp/xev.log" 2>&1 &
xev_pid=$!
startup_id="xvfb-desktop_TIME$$"
if [[ -n $launch ]]; then
    # The menu entry's Exec as the desktop reads it; its data in a scratch home.
    DESKTOP_STARTUP_ID=$startup_id HOME=$tmp/home XDG_DATA_HOME= XDG_STATE_HOME= \
        gio launch "$launch" >"$tmp/game.log" 2>&1 || fail "gio launch $launch: $(cat "$tmp/game.log")"
else
    DESKTOP_STARTUP_ID=$startup_id "$exe" --data-dir "$tmp/first" >"$tmp/game.log" 2>&1 &
    game_pid=$!
fi
win=$(window_of_game)
class=$(xprop -id "$win" WM_CLASS)
[[ $class == *"\"$desktop_id\", \"$desktop_id\""* ]] || fail "WM_CLASS is $class"
# Read whole into a file: a reader that stops early would end xprop with SIGPIPE.
xprop -id "$win" _NET_WM_ICON >"$tmp/icon.txt"
icon=$(head -n 2 "$tmp/icon.txt" | tr -d '\n\t')
[[ $icon == *"Icon (64 x 64)"* ]] || fail "no 64 x 64 _NET_WM_ICON: ${icon:0:80}"
id=$(xprop -id "$win" _NET_STARTUP_ID)
[[ $id == *"\"$startup_id\""* ]] || fail "_NET_STARTUP_ID is $id"
sender=$(printf '0x%x' "$win")
for _ in $(seq 50); do
    grep -q "window $sender," "$tmp/xev.log" && grep -q _NET_STARTUP_INFO_BEGIN "$tmp/xev.log" && break
    sleep 0.1
done
grep -q "window $sender," "$tmp/xev.log" && grep -q _NET_STARTUP_INFO_BEGIN "$tmp/xev.log" ||
    fail "the startup notification was not completed"
if [[ -n $launch ]]; then end_launched_game "$win"; else end_game; fi
stop "$xev_pid"
xev_pid=
echo "xvfb desktop: WM_CLASS $desktop_id, a 64 x 64 _NET_WM_ICON, _NET_STARTUP_ID and its removal"
if [[ -n $launch ]]; then
    echo "xvfb desktop: passed (started by gio launch $launch)"
    exit 0
fi

# --- five starts and quits: the inner area stays where it was left ----------------------
data=$tmp/place
positions=()
for run in 1 2 3 4 5; do
    "$exe" --data-dir "$data" >"$tmp/game.log" 2>&1 &
    game_pid=$!
    win=$(window_of_game)
    # Framed and placed: the window manager has said how large its frame is.
    for _ in $(seq 50); do
        xprop -id "$win" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '=' && break
        sleep 0.1
    done
    sleep 0.5
    end_game
    positions+=("$(state_value "$data/cubetumble.window" x),$(state_value "$data/cubetumble.window" y)")
done
moved=0
first=${positions[0]}
for p in "${positions[@]}"; do
    dx=$((${p%,*} - ${first%,*})) dy=$((${p#*,} - ${first#*,}))
    ((${dx#-} + ${dy#-} > moved)) && moved=$((${dx#-} + ${dy#-}))
done
((moved == 0)) || fail "the stored position moved: ${positions[*]}"
echo "xvfb desktop: five starts under openbox, stored at ${positions[*]}: moved $moved px"

# --- larger than the screen: the frame fits inside it ------------------------------------
big=$tmp/big
mkdir -p "$big"
printf 'cubetumble-window 1\nx 0\ny 0\nwidth 3000\nheight 3000\nfullscreen 0\n' \
    >"$big/cubetumble.window"
"$exe" --data-dir "$big" >"$tmp/game.log" 2>&1 &
game_pid=$!
win=$(window_of_game)
for _ in $(seq 50); do
    xprop -id "$win" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '=' && break
    sleep 0.1
done
sleep 0.5
read -r left right top bottom < <(xprop -id "$win" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
info=$(xwininfo -id "$win")
x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
w=$(awk '/^ *Width:/ {print $2}' <<<"$info")
h=$(awk '/^ *Height:/ {print $2}' <<<"$info")
end_game
((x - left >= 0 && y - top >= 0 && x + w + right <= screen_w && y + h + bottom <= screen_h)) ||
    fail "the frame of a ${w} x ${h} window at $x,$y (frame $left $right $top $bottom) leaves the screen"
echo "xvfb desktop: a 3000 x 3000 window opens at ${w} x ${h}, its frame inside the screen"

# --- started fullscreen, then left: the inner area back where it was ------------------------
fs=$tmp/fullscreen-start
mkdir -p "$fs"
printf 'cubetumble-window 1\nx 300\ny 200\nwidth 400\nheight 600\nfullscreen 1\n' \
    >"$fs/cubetumble.window"
"$exe" --data-dir "$fs" >"$tmp/game.log" 2>&1 &
game_pid=$!
win=$(window_of_game)
xdotool key --window "$win" F11
for _ in $(seq 50); do
    xprop -id "$win" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '=' && break
    sleep 0.1
done
sleep 0.5
end_game
left_at="$(state_value "$fs/cubetumble.window" x),$(state_value "$fs/cubetumble.window" y)"
[[ $left_at == 300,200 && $(state_value "$fs/cubetumble.window" fullscreen) == 0 ]] ||
    fail "a window started fullscreen and left with F11 was stored at $left_at, not 300,200"
echo "xvfb desktop: started fullscreen at 300,200, F11 to leave: stored at $left_at"

# --- no window manager: F11 shows the whole game on the whole screen -----------------------
stop "$wm_pid"
wm_pid=
shot=$tmp/fullscreen.png
"$exe" --data-dir "$tmp/bare" --frames 150 --screenshot "$shot" >"$tmp/game.log" 2>&1 &
game_pid=$!
win=$(window_of_game)
xdotool windowsize "$win" 400 600
xdotool key --window "$win" F11
status=0
wait "$game_pid" || status=$?
game_pid=
((status == 0)) || fail "the game exited with status $status: $(tail -n 3 "$tmp/game.log")"
header=$(od -An -tx1 -N24 "$shot" | tr -d ' \n')
shot_w=$((16#${header:32:8})) shot_h=$((16#${header:40:8}))
((shot_w == screen_w && shot_h == screen_h)) ||
    fail "after F11 with no window manager the game drew ${shot_w} x ${shot_h}, not the screen's size"
echo "xvfb desktop: F11 without a window manager: the game drawn at ${shot_w} x ${shot_h}"
echo "xvfb desktop: passed"
