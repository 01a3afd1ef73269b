#!/usr/bin/env bash
# CPU in a real window: the executable on a virtual display of its own (an Xvfb
# for each run, started here and stopped after), at its own 60 frames a second. The process's
# CPU time (utime + stime of /proc/<pid>/stat, every thread) is read once the
# screen has settled and again SECONDS_MEASURED (default 30) seconds later, and
# given as percent of one core:
#   gameplay   the built-in player plays (--autoplay)
#   menu       the menu, untouched
#   pause      a recording taps into a game and opens the pause panel
#   game-over  a recording drops pieces until the game-over panel is up
# The four run side by side (SERIAL=1 runs them one after another).
# Usage: scripts/perf/window-cpu.sh [build-folder]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
perf_select_build "${1:-}"
perf_scratch
measured=${SECONDS_MEASURED:-30}
ticks_per_second=$(getconf CLK_TCK)
# Whatever happens, the displays started here go with the script.
trap 'if [[ -f $scratch/xvfb-pids ]]; then while read -r p; do kill "$p" 2>/dev/null || true; done <"$scratch/xvfb-pids"; fi; rm -rf "$scratch"' EXIT

for tool in Xvfb xdpyinfo; do
    if ! command -v "$tool" >/dev/null; then
        echo "window-cpu: $tool is missing (Debian packages xvfb, x11-utils)" >&2
        exit 2
    fi
done

# A display number nobody uses: no lock file, no socket, and not taken by a run
# started beside this one (mkdir is the atomic claim among them).
free_display() {
    local n
    for n in $(seq 90 98); do
        [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
        mkdir "$scratch/display-$n" 2>/dev/null || continue
        echo "$n"
        return
    done
    echo "window-cpu: no free display number from :90 to :98" >&2
    return 1
}

# Starts Xvfb on a free display; sets display and xvfb_pid.
start_display() {
    local number
    number=$(free_display) || return 1
    display=:$number
    Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$scratch/xvfb$display.log" 2>&1 &
    xvfb_pid=$!
    echo "$xvfb_pid" >>"$scratch/xvfb-pids"
    for _ in $(seq 50); do
        # Ours, not someone else's server that took the number meanwhile.
        kill -0 "$xvfb_pid" 2>/dev/null || break
        xdpyinfo -display "$display" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "window-cpu: Xvfb did not start on $display" >&2
    return 1
}

stop_display() {
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
}

# utime + stime of every thread, live or gone; empty once the process has ended.
cpu_ticks() {
    awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat" 2>/dev/null || true
}

# Writes why a run gave no figure, with the end of its output.
report_failure() {
    local name=$1 why=$2
    {
        echo "failed: $why; the end of its output:"
        grep -v '^ALSA lib' "$scratch/$name.log" | tail -n 15
    } >"$scratch/$name.result"
}

# Runs one scenario: measure NAME SETTLE_SECONDS ARGS...; writes its percent to a file.
measure() {
    local name=$1 settle=$2
    shift 2
    local data pid before after display xvfb_pid
    data=$(perf_fresh_dir)
    # A display each: windows sharing one take each other's focus, and a window
    # that loses it counts as sent to the background, where the game stops.
    echo "none" >"$scratch/$name.display"
    if ! start_display; then
        echo "failed: no virtual display" >"$scratch/$name.result"
        return
    fi
    echo "$display" >"$scratch/$name.display"
    DISPLAY=$display "$bin" "$@" --data-dir "$data" >"$scratch/$name.log" 2>&1 &
    pid=$!
    sleep "$settle"
    before=$(cpu_ticks "$pid")
    [[ -n $before ]] && sleep "$measured"
    after=$(cpu_ticks "$pid")
    if [[ -z $before || -z $after ]]; then
        local status=0
        wait "$pid" 2>/dev/null || status=$?
        report_failure "$name" "it ended during the run (exit status $status)"
        stop_display
        return
    fi
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    stop_display
    awk -v t=$((after - before)) -v hz="$ticks_per_second" -v s="$measured" \
        'BEGIN { printf "%.2f\n", t / hz / s * 100 }' >"$scratch/$name.result"
}

names=(gameplay menu pause game-over)
settles=(5 5 5 15)
args_gameplay=(--autoplay --seed 3)
args_menu=()
args_pause=(--replay "$perf_dir/replays/pause-panel.replay")
args_game_over=(--replay "$perf_dir/replays/game-over-panel.replay")

pids=()
for i in "${!names[@]}"; do
    name=${names[$i]}
    var="args_${name//-/_}[@]"
    if [[ ${SERIAL:-0} == 1 ]]; then
        measure "$name" "${settles[$i]}" "${!var}"
    else
        measure "$name" "${settles[$i]}" "${!var}" &
        pids+=($!)
    fi
done
for pid in "${pids[@]}"; do wait "$pid" || true; done

perf_section "window CPU under Xvfb, ${measured} s after the screen settled"
status=0
for i in "${!names[@]}"; do
    name=${names[$i]}
    var="args_${name//-/_}[@]"
    command="DISPLAY=:$(tr -d : <"$scratch/$name.display") $bin ${!var} --data-dir NEW; CPU ticks of /proc/PID/stat from t=${settles[$i]} s to t=$((settles[i] + measured)) s"
    result=$(head -1 "$scratch/$name.result")
    if [[ $result == failed* ]]; then
        perf_figure "$name" "-" "($result)" "$command"
        tail -n +2 "$scratch/$name.result" | sed 's/^/    | /'
        status=1
    else
        perf_figure "$name" "$result" "% of one core" "$command"
    fi
done
exit $status
