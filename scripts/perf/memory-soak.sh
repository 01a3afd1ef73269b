#!/usr/bin/env bash
# Memory over a long game: the built-in player plays in real time, in a window (on a
# virtual X server) and offscreen side by side, for MINUTES (default 30); the resident
# memory of each (VmRSS) is sampled every 10 s. The figure is the growth after the
# first minute: the largest sample after it against the sample at one minute. Both
# runs are ended by SIGTERM, which must end them with status 0.
# A benchmark, not a test: run it by hand for the figure.
# Usage: scripts/perf/memory-soak.sh [--minutes M] [build-folder]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
minutes=30
if [[ ${1:-} == --minutes ]]; then
    minutes=${2:?--minutes needs a number}
    shift 2
fi
perf_select_build "${1:-}"
perf_scratch

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do [[ -s $scratch/display ]] && break; sleep 0.1; done
display=:$(head -n1 "$scratch/display")

args=(--autoplay --seed 3)
DISPLAY=$display SDL_AUDIODRIVER=dummy "$bin" "${args[@]}" --data-dir "$(perf_fresh_dir)" \
    >/dev/null 2>"$scratch/window.err" &
window=$!
SDL_AUDIODRIVER=dummy "$bin" "${args[@]}" --offscreen --data-dir "$(perf_fresh_dir)" \
    >/dev/null 2>"$scratch/offscreen.err" &
offscreen=$!

rss_mb() { awk '/^VmRSS/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status" 2>/dev/null || echo -; }

samples=$((minutes * 6))
echo "memory-soak: $bin, $minutes min, VmRSS in MB every 10 s (window, offscreen)"
: >"$scratch/samples"
for ((i = 1; i <= samples; i++)); do
    sleep 10
    printf '%d %s %s\n' $((i * 10)) "$(rss_mb "$window")" "$(rss_mb "$offscreen")" |
        tee -a "$scratch/samples"
done

kill -TERM "$window" "$offscreen"
status_window=0 status_offscreen=0
wait "$window" || status_window=$?
wait "$offscreen" || status_offscreen=$?
kill "$xvfb" 2>/dev/null || true

# At one minute, the largest after it, and the last, for each run.
awk -v sw="$status_window" -v so="$status_offscreen" '
    $1 == 60 { w1 = $2; o1 = $3 }
    $1 > 60 { if ($2 > wmax) wmax = $2; if ($3 > omax) omax = $3; wl = $2; ol = $3 }
    END {
        printf "window:    at 1 min %.1f MB, largest after %.1f MB (%+.1f %%), last %.1f MB, exit %d\n",
            w1, wmax, (wmax - w1) * 100 / w1, wl, sw
        printf "offscreen: at 1 min %.1f MB, largest after %.1f MB (%+.1f %%), last %.1f MB, exit %d\n",
            o1, omax, (omax - o1) * 100 / o1, ol, so
    }' "$scratch/samples"
