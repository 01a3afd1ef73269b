#!/usr/bin/env bash
# Start-up: from exec to the first presented frame of the menu, offscreen.
#  - first-frame-ms, the executable's own figure (CUBETUMBLE_TRACE_STARTUP=1):
#    the CPU time before main plus the clock from main to the end of the first
#    present, with where it went (window, image decode, fonts, text, audio...),
#    and the process's CPU time by then (steadier on a busy machine);
#    once with the machine's audio as it is and once with SDL's dummy audio
#    driver, which opens and plays as a machine with a sound card does;
#  - the wall time of the whole run (exec to exit) with hyperfine when it is
#    installed, else a loop over date;
#  - valgrind's instruction count for the run (load-proof), CALLGRIND=0 skips it.
# Every run has a fresh data folder. Medians of RUNS runs (default 11).
# Usage: scripts/perf/startup.sh [build-folder]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
perf_select_build "${1:-}"
perf_scratch
runs=${RUNS:-11}

# Runs the traced start-up $runs times under the given environment and prints the
# median of every figure the trace gives.
traced_runs() {
    local label=$1
    shift
    local out=$scratch/trace-$label
    mkdir -p "$out"
    for ((i = 0; i < runs; i++)); do
        local data
        data=$(perf_fresh_dir)
        env "$@" CUBETUMBLE_TRACE_STARTUP=1 "$bin" --offscreen --frames 1 --data-dir "$data" \
            2>/dev/null | awk -v dir="$out" '
            $1 == "startup-trace" { print $3 >> (dir "/" $2) }
            $1 ~ /^first-frame/ { print $2 >> (dir "/" $1) }'
    done
    local command="env $* CUBETUMBLE_TRACE_STARTUP=1 $bin --offscreen --frames 1 --data-dir NEW"
    if [[ ! -s $out/first-frame-ms ]]; then
        echo "($label: this build prints no start-up trace)"
        return
    fi
    perf_figure "first presented frame, $label" "$(perf_median <"$out/first-frame-ms")" \
        "ms (median of $runs)" "$command"
    perf_figure "CPU time by the first frame, $label" \
        "$(perf_median <"$out/first-frame-cpu-ms")" "ms (median of $runs)" "$command"
    local phase
    for phase in exec-to-main window image-decode texture-upload font-open text-raster audio \
        first-draw other image-decode-elsewhere; do
        [[ -s $out/$phase ]] || continue
        printf '    %-40s %12s ms\n' "$phase" "$(perf_median <"$out/$phase")"
    done
}

perf_section "start-up: exec to the first presented frame ($runs runs each)"
traced_runs "audio as it is"
traced_runs "dummy audio" SDL_AUDIODRIVER=dummy

perf_section "start-up: wall time of whole runs"
data=$scratch/wall-data
run_cmd="$bin --offscreen --frames 1 --data-dir $data"
if command -v hyperfine >/dev/null; then
    hyperfine --style none --warmup 2 --runs "$runs" --prepare "rm -rf $data" \
        --export-json "$scratch/wall.json" "$run_cmd" >/dev/null 2>&1
    hyperfine --style none --warmup 2 --runs "$runs" \
        --export-json "$scratch/version.json" "$bin --version" >/dev/null 2>&1
    median_ms() { python3 -c "import json,sys; print('%.1f' % (json.load(open(sys.argv[1]))['results'][0]['median'] * 1e3))" "$1"; }
    perf_figure "exec to exit, --frames 1" "$(median_ms "$scratch/wall.json")" \
        "ms (median of $runs)" "hyperfine --warmup 2 --runs $runs --prepare 'rm -rf DIR' '$run_cmd'"
    perf_figure "exec to exit, --version (loading alone)" "$(median_ms "$scratch/version.json")" \
        "ms (median of $runs)" "hyperfine --warmup 2 --runs $runs '$bin --version'"
else
    for ((i = 0; i < runs; i++)); do
        rm -rf "$data"
        start=$(date +%s%N)
        $run_cmd >/dev/null 2>&1
        end=$(date +%s%N)
        echo $(((end - start) / 1000))
    done | perf_median | awk '{ printf "%.1f\n", $1 / 1000 }' >"$scratch/wall"
    perf_figure "exec to exit, --frames 1" "$(cat "$scratch/wall")" "ms (median of $runs)" \
        "date +%s%N around '$run_cmd' (hyperfine is not installed)"
fi

if [[ ${CALLGRIND:-1} != 0 ]] && command -v valgrind >/dev/null; then
    perf_section "start-up: instructions (callgrind, whole run with --frames 1)"
    for driver in "${SDL_AUDIODRIVER:-}" dummy; do
        rm -rf "$data"
        cg=$scratch/callgrind.startup
        SDL_AUDIODRIVER=$driver valgrind --tool=callgrind --callgrind-out-file="$cg" \
            $run_cmd >/dev/null 2>&1
        total=$(callgrind_annotate "$cg" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')
        perf_figure "instructions, audio driver '${driver:-as it is}'" \
            "$(awk -v n="$total" 'BEGIN { printf "%.1f", n / 1e6 }')" "million" \
            "SDL_AUDIODRIVER=$driver valgrind --tool=callgrind $run_cmd"
        # Where they go: the heaviest calls at the seam to the libraries.
        callgrind_annotate --inclusive=yes "$cg" 2>/dev/null |
            grep -E ' \?\?\?:(IMG_Load|TTF_OpenFont|TTF_RenderUTF8_Blended|TTF_SizeUTF8|Mix_OpenAudio|Mix_LoadWAV_RW|Mix_LoadMUS|SDL_CreateRenderer|SDL_InitSubSystem|png_read_image) ' |
            awk '{ gsub(",", "", $1); match($0, /\?\?\?:[A-Za-z_0-9]+/)
                   printf "    %-40s %12.1f million\n", substr($0, RSTART + 4, RLENGTH - 4), $1 / 1e6 }'
    done
fi
