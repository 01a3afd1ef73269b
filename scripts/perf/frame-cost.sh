#!/usr/bin/env bash
# The cost of one gameplay frame offscreen (the software device, 750 x 1334):
#  - Google Benchmark (bench/GameplayBench.cpp): process CPU time of one frame
#    with pieces on the board, drawn (input, logic, visit, draw, present) and not
#    drawn; median of 9 repetitions of 300 frames;
#  - callgrind: instructions per frame of the executable's own autoplay, the
#    difference between a run of FRAMES_LONG and one of FRAMES_SHORT frames
#    (start-up and the menu cancel out), whatever the build draws of them.
# CALLGRIND=0 skips the instruction counts.
# Usage: scripts/perf/frame-cost.sh [build-folder]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
perf_select_build "${1:-}"
perf_scratch
short=${FRAMES_SHORT:-300}
long=${FRAMES_LONG:-500}

perf_section "gameplay frame: process CPU time (Google Benchmark)"
if [[ -x $bench ]] && "$bench" --benchmark_list_tests=true 2>/dev/null | grep -q GameplayFrame; then
    bench_cmd="$bench --benchmark_filter=GameplayFrame --benchmark_format=csv"
    (cd "$scratch" && $bench_cmd 2>/dev/null) >"$scratch/bench.csv" || true
    # name,iterations,real_time,cpu_time,time_unit,...
    grep '_median"' "$scratch/bench.csv" | tr -d '"' | while IFS=, read -r name _ _ cpu unit _; do
        perf_figure "${name%%/*}" "$(printf '%.3f' "$cpu")" "$unit CPU (median of 9 x 300 frames)" \
            "$bench_cmd"
    done
else
    echo "(no GameplayFrame benchmark in $bench)"
fi

if [[ ${CALLGRIND:-1} != 0 ]] && command -v valgrind >/dev/null; then
    perf_section "gameplay frame: instructions (callgrind)"
    args=(--offscreen --fast --autoplay --seed 3)
    for frames in "$short" "$long"; do
        data=$(perf_fresh_dir)
        valgrind --tool=callgrind --callgrind-out-file="$scratch/cg.$frames" \
            "$bin" "${args[@]}" --frames "$frames" --data-dir "$data" >/dev/null 2>&1 &
    done
    wait
    total() { callgrind_annotate "$1" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }'; }
    a=$(total "$scratch/cg.$short")
    b=$(total "$scratch/cg.$long")
    perf_figure "instructions per autoplay frame" \
        "$(awk -v a="$a" -v b="$b" -v n=$((long - short)) 'BEGIN { printf "%.2f", (b - a) / n / 1e6 }')" \
        "million (frames $short to $long)" \
        "valgrind --tool=callgrind $bin ${args[*]} --frames N --data-dir NEW, N = $short and $long"
fi
