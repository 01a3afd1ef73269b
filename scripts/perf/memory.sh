#!/usr/bin/env bash
# Memory: peak resident set size ("Maximum resident set size" of /usr/bin/time -v)
# of the menu alone and of a full game played offscreen by the built-in player
# (6000 frames of its best play, which every build can run, and one whole game
# in its careless style when the build has those flags). Each once with the
# machine's audio as it is and once with SDL's dummy audio driver, which opens,
# decodes and plays as a machine with a sound card does.
# Usage: scripts/perf/memory.sh [build-folder]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
perf_select_build "${1:-}"
perf_scratch

if [[ ! -x /usr/bin/time ]]; then
    echo "memory: /usr/bin/time is missing (Debian package time)" >&2
    exit 2
fi

# 6000 frames (100 s of play) are measured by every build, so figures compare across builds.
long_args=(--offscreen --fast --autoplay --seed 3 --frames 6000)
careless_args=()
if perf_has_flag --games && perf_has_flag --autoplay-style; then
    careless_args=(--offscreen --fast --autoplay --autoplay-style careless --games 1 --seed 3)
fi
menu_args=(--offscreen --fast --frames 120)

# Prints the peak RSS in MB of one run: peak_rss DRIVER ARGS...
peak_rss() {
    local driver=$1
    shift
    local data report=$scratch/time.txt
    data=$(perf_fresh_dir)
    SDL_AUDIODRIVER=$driver /usr/bin/time -v "$bin" "$@" --data-dir "$data" \
        >/dev/null 2>"$report" || true
    awk -F: '/Maximum resident set size/ { printf "%.1f\n", $2 / 1024 }' "$report"
}

perf_section "memory: peak resident set size"
for driver in "" dummy; do
    label=${driver:-as it is}
    perf_figure "menu alone (2 s), audio $label" "$(peak_rss "$driver" "${menu_args[@]}")" MB \
        "SDL_AUDIODRIVER=$driver /usr/bin/time -v $bin ${menu_args[*]} --data-dir NEW"
    perf_figure "6000 frames of autoplay, audio $label" "$(peak_rss "$driver" "${long_args[@]}")" \
        MB "SDL_AUDIODRIVER=$driver /usr/bin/time -v $bin ${long_args[*]} --data-dir NEW"
    if ((${#careless_args[@]})); then
        perf_figure "one full careless game, audio $label" \
            "$(peak_rss "$driver" "${careless_args[@]}")" MB \
            "SDL_AUDIODRIVER=$driver /usr/bin/time -v $bin ${careless_args[*]} --data-dir NEW"
    fi
done
