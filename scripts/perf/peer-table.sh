#!/usr/bin/env bash
# Side by side with a peer: Debian's ltris (an SDL falling-block game) and the game,
# each process on a virtual display of its own (an Xvfb each), all at once:
#   ltris-demo     ltris playing its own demo (New Game, Start Game: its game type is Demo)
#   ltris-menu     ltris's menu, untouched
#   autoplay       the built-in player in a window (--autoplay --seed 3)
#   autoplay-WxH   the same in a portrait window of each size of SIZES (default
#                  518x921 1080x1920 1440x2560), on an Xvfb screen of that size
#   game-alone     a game left alone: the pieces fall by themselves
#   menu           the menu, untouched
# For each: CPU (utime + stime of /proc/PID/stat, every thread) as percent of one core
# from SETTLE (default 5) s to SETTLE + SECONDS_MEASURED (default 30) s, peak resident
# memory (VmHWM of /proc/PID/status at the end) and the most threads seen (sampled
# every second). RUNS (default 3) rounds; the medians are printed, then the ratio of
# the built-in player's CPU to ltris's demo at each size, last. Before it, start-up to the first
# presented frame in a window and offscreen. ltris is installed (apt-get) when missing.
# Usage: scripts/perf/peer-table.sh [build-folder]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
perf_select_build "${1:-}"
perf_scratch
measured=${SECONDS_MEASURED:-30}
settle=${SETTLE:-5}
runs=${RUNS:-3}
ticks_per_second=$(getconf CLK_TCK)
ltris=/usr/games/ltris
read -r -a sizes <<<"${SIZES:-518x921 1080x1920 1440x2560}"
trap 'if [[ -f $scratch/pids ]]; then while read -r p; do kill "$p" 2>/dev/null || true; done <"$scratch/pids"; fi; rm -rf "$scratch"' EXIT

install_missing() {
    local missing=()
    [[ -x $ltris ]] || missing+=(ltris)
    command -v Xvfb >/dev/null || missing+=(xvfb)
    command -v xdpyinfo >/dev/null || missing+=(x11-utils)
    command -v xdotool >/dev/null || missing+=(xdotool)
    ((${#missing[@]})) || return 0
    echo "peer-table: installing ${missing[*]}" >&2
    local sudo=()
    ((EUID == 0)) || sudo=(sudo)
    "${sudo[@]}" apt-get install -y "${missing[@]}" >"$scratch/apt.log" 2>&1 || {
        echo "peer-table: apt-get install ${missing[*]} failed:" >&2
        tail -n 5 "$scratch/apt.log" >&2
        exit 2
    }
}

# Starts an Xvfb on a display number of its own choosing (-displayfd), its screen
# SCREEN (default 1280x1024) pixels; sets display.
start_display() {
    local fifo=$scratch/displayfd.$BASHPID.$RANDOM
    Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x24" -nolisten tcp 3>"$fifo" 2>/dev/null &
    echo $! >>"$scratch/pids"
    local pid=$! n
    for _ in $(seq 50); do
        n=$(head -1 "$fifo" 2>/dev/null || true)
        if [[ -n $n ]] && xdpyinfo -display ":$n" >/dev/null 2>&1; then
            display=:$n
            xvfb_pid=$pid
            return 0
        fi
        sleep 0.1
    done
    echo "peer-table: Xvfb did not start" >&2
    return 1
}

cpu_ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat" 2>/dev/null || true; }
threads_of() { awk '/^Threads:/ { print $2 }' "/proc/$1/status" 2>/dev/null || true; }
peak_mb() { awk '/^VmHWM:/ { printf "%.1f\n", $2 / 1024 }' "/proc/$1/status" 2>/dev/null || true; }

# ltris's window id on the display, waiting up to 10 s; empty when none came up.
ltris_window() {
    DISPLAY=$display timeout 10 xdotool search --sync --onlyvisible --name LTris 2>/dev/null |
        head -1 || true
}

# Starts ltris (HOME fresh); sets pid. Now and then it ends at once without a window:
# then it is started again, three tries in all.
start_ltris() {
    local home
    for _ in 1 2 3; do
        home=$(mktemp -d "$scratch/home.XXXXXX")
        HOME=$home DISPLAY=$display "$ltris" >"$out.log" 2>&1 &
        pid=$!
        echo "$pid" >>"$scratch/pids"
        [[ -n $(ltris_window) ]] && return 0
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    return 1
}

# A click at x y in ltris's window (its menus take the mouse).
click_ltris() {
    DISPLAY=$display xdotool mousemove --window "$(ltris_window)" "$1" "$2" sleep 0.3 click 1
}

# measure ROW ROUND: runs the row's process and writes "cpu peak threads" to a file.
measure() {
    local row=$1 round=$2 display xvfb_pid pid
    local out=$scratch/$row.$round screen=
    [[ $row == autoplay-* ]] && screen=${row#autoplay-}
    start_display "$screen" || {
        echo "failed" >"$out"
        return
    }
    local data
    data=$(perf_fresh_dir)
    case $row in
        ltris-*) start_ltris || {
            { echo "failed"; echo "ltris showed no window in three tries"; } >"$out"
            kill "$xvfb_pid" 2>/dev/null || true
            return
        } ;;
        autoplay) DISPLAY=$display "$bin" --autoplay --seed 3 --data-dir "$data" >"$out.log" 2>&1 & ;;
        autoplay-*) DISPLAY=$display "$bin" --autoplay --seed 3 --size "$screen" --data-dir "$data" \
            >"$out.log" 2>&1 & ;;
        game-alone) DISPLAY=$display "$bin" --replay "$perf_dir/replays/game-alone.replay" \
            --data-dir "$data" >"$out.log" 2>&1 & ;;
        menu) DISPLAY=$display "$bin" --data-dir "$data" >"$out.log" 2>&1 & ;;
    esac
    [[ $row == ltris-* ]] || pid=$!
    echo "$pid" >>"$scratch/pids"
    if [[ $row == ltris-demo ]]; then
        sleep 1
        click_ltris 120 268 # New Game
        sleep 1
        click_ltris 120 226 # Start Game (the game type is Demo)
    fi
    sleep "$settle"
    local before after most=0 t
    before=$(cpu_ticks "$pid")
    for _ in $(seq "$measured"); do
        sleep 1
        t=$(threads_of "$pid")
        [[ -n $t ]] && ((t > most)) && most=$t
    done
    after=$(cpu_ticks "$pid")
    local peak
    peak=$(peak_mb "$pid")
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 30); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
    if [[ -z $before || -z $after ]]; then
        { echo "failed"; tail -n 5 "$out.log"; } >"$out"
        return
    fi
    awk -v t=$((after - before)) -v hz="$ticks_per_second" -v s="$measured" -v p="$peak" \
        -v n="$most" 'BEGIN { printf "%.2f %s %s\n", t / hz / s * 100, p, n }' >"$out"
}

install_missing
rows=(ltris-demo ltris-menu autoplay game-alone menu)
labels=("ltris, its demo playing (640 x 480)" "ltris, idle menu"
    "cubetumble, built-in player (window)" "cubetumble, a game left alone" "cubetumble, idle menu")
for size in "${sizes[@]}"; do
    rows+=("autoplay-$size")
    labels+=("cubetumble, built-in player, ${size/x/ x }")
done
for ((round = 1; round <= runs; round++)); do
    pids=()
    for row in "${rows[@]}"; do
        measure "$row" "$round" &
        pids+=($!)
    done
    for p in "${pids[@]}"; do wait "$p" || true; done
done

# A row that failed in any round says so and why (the end of its first failure's
# output): its medians are then of fewer rounds, or there are none.
report_failures() {
    local row f first failed
    for row in "${rows[@]}"; do
        first=
        failed=0
        for f in "$scratch/$row".[0-9]*; do
            [[ $f == *.log ]] && continue
            [[ $(head -1 "$f") == failed ]] || continue
            first=${first:-$f}
            failed=$((failed + 1))
        done
        [[ -n $first ]] || continue
        if ((failed == runs)); then
            echo "peer-table: $row failed in every round; the end of its output:" >&2
        else
            echo "peer-table: $row failed in $failed of $runs rounds (its medians are of the rest); the end of its output:" >&2
        fi
        tail -n +2 "$first" | sed 's/^/    | /' >&2
    done
}

column_median() { # ROW COLUMN
    local f
    for f in "$scratch/$1".[0-9]*; do
        [[ $f == *.log ]] && continue
        [[ $(head -1 "$f") == failed ]] || awk -v c="$2" '{ print $c }' "$f"
    done | perf_median
}

report_failures
perf_section "side by side with ltris: each on its own Xvfb, ${measured} s from t=${settle} s, medians of $runs rounds"
printf '| %-40s | %17s | %20s | %7s |\n' process "CPU, % of a core" "peak resident memory" threads
printf '|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..42})" "$(printf -- '-%.0s' {1..19})" \
    "$(printf -- '-%.0s' {1..22})" "$(printf -- '-%.0s' {1..9})"
for i in "${!rows[@]}"; do
    row=${rows[$i]}
    printf '| %-40s | %17s | %17s MB | %7s |\n' "${labels[$i]}" "$(column_median "$row" 1)" \
        "$(column_median "$row" 2)" "$(column_median "$row" 3)"
done
echo "commands (DISPLAY=:N, an Xvfb -screen 0 1280x1024x24 each; HOME and --data-dir fresh):"
echo "    $ltris  (demo: clicks on New Game, then Start Game)"
echo "    $bin --autoplay --seed 3 --data-dir NEW"
echo "    $bin --autoplay --seed 3 --size WxH --data-dir NEW  (on an Xvfb -screen 0 WxHx24)"
echo "    $bin --replay $perf_dir/replays/game-alone.replay --data-dir NEW"
echo "    $bin --data-dir NEW"
echo "    CPU: utime + stime of /proc/PID/stat; memory: VmHWM, threads: Threads of /proc/PID/status"
# Start-up to the first presented frame (the executable's own trace), in a window on
# an Xvfb of its own and offscreen, STARTUP_RUNS (default 5) runs each.
startup_runs=${STARTUP_RUNS:-5}
for ((i = 0; i < startup_runs; i++)); do
    start_display || break
    CUBETUMBLE_TRACE_STARTUP=1 DISPLAY=$display "$bin" --frames 1 --data-dir "$(perf_fresh_dir)" \
        2>/dev/null | awk '$1 == "first-frame-ms" { print $2 }' >>"$scratch/startup-window"
    kill "$xvfb_pid" 2>/dev/null || true
    CUBETUMBLE_TRACE_STARTUP=1 "$bin" --offscreen --frames 1 --data-dir "$(perf_fresh_dir)" \
        2>/dev/null | awk '$1 == "first-frame-ms" { print $2 }' >>"$scratch/startup-offscreen"
done
perf_figure "first presented frame, window" "$(perf_median <"$scratch/startup-window")" \
    "ms (median of $startup_runs)" "CUBETUMBLE_TRACE_STARTUP=1 DISPLAY=:N $bin --frames 1 --data-dir NEW"
perf_figure "first presented frame, offscreen" "$(perf_median <"$scratch/startup-offscreen")" \
    "ms (median of $startup_runs)" "CUBETUMBLE_TRACE_STARTUP=1 $bin --offscreen --frames 1 --data-dir NEW"

# The ratio of each built-in player row to ltris's demo: medians of the ratios of
# each round, so both figures of a ratio come from the same moments.
ratio_median() { # ROW
    local round a b
    for ((round = 1; round <= runs; round++)); do
        a=$(head -1 "$scratch/$1.$round" 2>/dev/null | awk '$1 != "failed" { print $1 }')
        b=$(head -1 "$scratch/ltris-demo.$round" 2>/dev/null | awk '$1 != "failed" { print $1 }')
        [[ -n $a && -n $b ]] && awk -v a="$a" -v b="$b" 'BEGIN { if (b > 0) printf "%.3f\n", a / b }'
    done | perf_median
}
printf 'built-in player / ltris demo, CPU (median of the rounds'"'"' ratios):\n'
printf '    %-14s %s (target <= 0.34)\n' "window" "$(ratio_median autoplay)"
for size in "${sizes[@]}"; do
    printf '    %-14s %s\n' "$size" "$(ratio_median "autoplay-$size")"
done
