# Shared by the scripts in scripts/perf: which build to measure, temporary
# folders, medians, and printing each figure with the command behind it.
# Sourced, not run. Every script takes the build folder as its first argument
# (default build/release); it must hold cubetumble (and bench/engine_bench for
# the frame cost).

perf_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
perf_dir=$perf_root/scripts/perf

# Sets build, bin and bench from the first argument.
perf_select_build() {
    build=${1:-$perf_root/build/release}
    build=$(cd "$build" 2>/dev/null && pwd) || {
        echo "perf: no build folder ${1:-build/release} (scripts/build.sh release makes one)" >&2
        exit 2
    }
    bin=$build/cubetumble
    bench=$build/bench/engine_bench
    if [[ ! -x $bin ]]; then
        echo "perf: $bin is missing; build first" >&2
        exit 2
    fi
}

# A scratch folder for this script, removed at exit.
perf_scratch() {
    scratch=$(mktemp -d "${TMPDIR:-/tmp}/cubetumble-perf.XXXXXX")
    trap 'rm -rf "$scratch"' EXIT
}

# A new, empty data folder: every run starts as a first run.
perf_fresh_dir() {
    local dir
    dir=$(mktemp -d "$scratch/data.XXXXXX")
    echo "$dir"
}

# The median of the numbers on standard input, one a line.
perf_median() {
    sort -g | awk '{ v[NR] = $1 } END {
        if (NR == 0) { print "n/a"; exit }
        if (NR % 2) print v[(NR + 1) / 2]; else printf "%.6g\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# Prints one figure: name, value, unit, then the command that measured it.
perf_figure() {
    local name=$1 value=$2 unit=$3
    shift 3
    printf '%-44s %12s %s\n' "$name" "$value" "$unit"
    printf '    command: %s\n' "$*"
}

perf_section() {
    printf '\n== %s\n' "$*"
}

# Whether the executable offers a command-line flag (older builds lack some).
perf_has_flag() {
    "$bin" --help 2>/dev/null | grep -q -- "$1"
}
