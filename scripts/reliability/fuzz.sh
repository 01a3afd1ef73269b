#!/usr/bin/env bash
# Fuzzes every reader of outside input (libFuzzer, with address and undefined-behaviour
# sanitizers): the property-list reader, the store file reader, the encoded numbers of the
# saved game, the atlas reader, the particle file reader and the text files. Each target runs
# for the given time on a copy of its seed corpus (fuzz/corpus/<target>/), then once on each of
# a set of extreme inputs made here (hundreds of thousands of nesting levels, megabyte-long
# texts and lines, huge counts), which must neither crash, hang, leak nor take quadratic time.
#
# Usage: scripts/reliability/fuzz.sh [--short] [--seconds N] [--build-dir D] [--jobs J]
#                                    [--artifacts DIR] [--no-build]
#   --short          CI form: 30 seconds per target (same as --seconds 30)
#   --seconds N      fuzzing time per target (default 600)
#   --build-dir D    the fuzz build (default build/fuzz, built with scripts/build.sh fuzz;
#                    another folder must already be configured as a fuzz build)
#   --jobs J         targets fuzzed at once (default 6, all of them: the time given is wall-clock,
#                    so a run takes about N seconds on any number of cores)
#   --artifacts DIR  copy the inputs that crashed into DIR (otherwise they are printed as
#                    base64 and removed with everything else)
#   --no-build       run the fuzzers of the build folder as they are
#
# Prints per target: executions, coverage (cov: and ft: of libFuzzer's final line), crashes
# (crash, leak, timeout and out-of-memory inputs) and the extreme inputs that passed. Exits
# non-zero when any target crashed or failed. Needs clang and libclang-rt-14-dev.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
seconds=600
build_dir=build/fuzz
cores=$(nproc)
jobs=6
artifacts_out=
build=1

# The header above, as help: on stdout and status 0 when asked for, else on stderr and 2.
usage() {
    local status=${1:-2}
    sed -n '2,/^set -euo/p' "${BASH_SOURCE[0]}" | sed '$d; s/^# \{0,1\}//' >&$((status ? 2 : 1))
    exit "$status"
}

while (($# > 0)); do
    case $1 in
        --short) seconds=30 ;;
        --seconds) seconds=${2:?}; shift ;;
        --build-dir) build_dir=${2:?}; shift ;;
        --jobs) jobs=${2:?}; shift ;;
        --artifacts) artifacts_out=${2:?}; shift ;;
        --no-build) build=0 ;;
        -h | --help) usage 0 ;;
        *) echo "fuzz: unknown option '$1'" >&2; usage ;;
    esac
    shift
done
[[ $seconds =~ ^[1-9][0-9]*$ ]] || { echo "fuzz: --seconds needs a positive number" >&2; exit 2; }
[[ $jobs =~ ^[1-9][0-9]*$ ]] || { echo "fuzz: --jobs needs a positive number" >&2; exit 2; }

cd "$root"
if ((!build)); then
    [[ -x $build_dir/fuzz/PlistFuzzer ]] || { echo "fuzz: no fuzzers in $build_dir" >&2; exit 2; }
elif [[ $build_dir == build/fuzz || $build_dir == "$root/build/fuzz" ]]; then
    scripts/build.sh fuzz
elif [[ -f $build_dir/CMakeCache.txt ]]; then
    cmake --build "$build_dir" -j "$cores" --target fuzzers
else
    echo "fuzz: $build_dir is not a configured build; make one with scripts/build.sh fuzz" >&2
    exit 2
fi
build_dir=$(cd "$build_dir" && pwd)

# target  max_len  dictionary: the campaign's inputs stay small enough to be fast; the
# megabyte cases are the extreme inputs below, run one by one.
targets=(
    "PlistFuzzer 16384 plist.dict"
    "AtlasFuzzer 16384 plist.dict"
    "ParticleFuzzer 16384 plist.dict"
    "TextFileFuzzer 16384 plist.dict"
    "StoreFuzzer 16384 store.dict"
    "EncodedNumberFuzzer 2048 -"
)

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Extreme inputs, made afresh: "xml" ones for the targets that read property lists, "store"
# ones for the store reader (first byte: odd = as is, even = sealed by the target), "qx" ones
# for the encoded numbers.
make_extremes() {
    python3 - "$1" <<'EOF'
import os, sys
out = sys.argv[1]
def put(kind, name, data):
    os.makedirs(os.path.join(out, kind), exist_ok=True)
    with open(os.path.join(out, kind, name), "wb") as f:
        f.write(data.encode("utf-8") if isinstance(data, str) else data)
head, tail = '<plist version="1.0"><dict><key>k</key>', "</dict></plist>"
put("xml", "deep-arrays", head + "<array>" * 70000 + "</array>" * 70000 + tail)
put("xml", "deep-dicts", head + "<dict><key>k</key>" * 45000 + "</dict>" * 45000 + tail)
put("xml", "deep-unclosed", head + "<a>" * 350000)
put("xml", "deep-elements", "<a>" * 150000 + "</a>" * 150000)
put("xml", "deep-doctype", "<!DOCTYPE d [" + "<![" * 330000)
put("xml", "deep-doctype-groups", "<!DOCTYPE d [" + "<!ELEMENT " * 100000)
put("xml", "long-backslashes", head + "<string>" + "\\" * 1000000 + "</string>" + tail)
put("xml", "many-entities", head + "<string>" + "&amp;&#x263A;&lt;" * 70000 + "</string>" + tail)
put("xml", "many-keys", '<plist><dict><key>texture</key><string>menu.png</string>'
    '<key>frames</key><dict>' + "".join(
        "<key>f%d</key><dict><key>x</key><integer>%d</integer><key>y</key><integer>0</integer>"
        "<key>w</key><integer>1</integer><key>h</key><integer>1</integer></dict>" % (i, i % 2000)
        for i in range(8000)) + "</dict></dict></plist>")
put("xml", "many-attributes",
    "<plist " + " ".join("a%d='x'" % i for i in range(80000)) + "><dict/></plist>")
state = 12345
noise = bytearray()
for _ in range(1 << 20):
    state = (state * 1103515245 + 12345) & 0x7FFFFFFF
    noise.append(state >> 16 & 0xFF)
put("xml", "invalid-utf8",
    head.encode() + b"<string>" + bytes(noise) + b"</string>" + tail.encode())
put("xml", "one-byte", "<")
put("xml", "empty", "")
put("store", "long-line", "0engine-store 1\ns k " + "\\x41" * 250000 + "\n")
put("store", "many-lines",
    "0engine-store 1\n" + "".join("i k%d %d\n" % (i, i) for i in range(60000)))
put("store", "no-newline", "1engine-store 1\n" + "x" * 1000000)
put("store", "huge-count", "1engine-store 1\nend 99999999999999999999999999 ffffffff\n")
put("store", "invalid-utf8",
    b"0engine-store 1\ns k " + bytes(b for b in noise if b not in b"\n\r\\") + b"\n")
put("store", "one-byte", "0")
put("qx", "alphabet",
    "PKCEek-8JBcIyUDr9isQNnOz42G0FgL6HYpaum1Vlf5XwAdhMt_Sobv73WTxjZqR" * 16000)
put("qx", "noise", bytes(noise))
put("qx", "one-byte", "P")
EOF
}

extremes_for() {
    case $1 in
        StoreFuzzer) echo store ;;
        EncodedNumberFuzzer) echo qx ;;
        *) echo xml ;;
    esac
}

# Fuzzes one target, then runs its extreme inputs; leaves its logs and artifacts in its folder.
run_target() {
    local name=$1 max_len=$2 dict=$3
    local dir=$tmp/$name bin=$build_dir/fuzz/$name
    mkdir -p "$dir/corpus" "$dir/artifacts" "$dir/scratch"
    cp -r "fuzz/corpus/$name/." "$dir/corpus/"
    local options=(-print_final_stats=1 -timeout=10 -rss_limit_mb=2048
        "-artifact_prefix=$dir/artifacts/")
    local dict_option=()
    [[ $dict != - ]] && dict_option=("-dict=$root/fuzz/dict/$dict")
    local status=0
    TMPDIR=$dir/scratch "$bin" "${options[@]}" "${dict_option[@]}" -max_len="$max_len" \
        -max_total_time="$seconds" "$dir/corpus" >"$dir/fuzz.log" 2>&1 || status=$?
    echo "$status" >"$dir/fuzz.status"
    status=0
    # Each file once, whole: a 30 s limit per input catches a hang or quadratic time.
    TMPDIR=$dir/scratch "$bin" -timeout=30 -rss_limit_mb=2048 -max_len=4194304 \
        "-artifact_prefix=$dir/artifacts/" "$tmp/extremes/$(extremes_for "$name")"/* \
        >"$dir/extremes.log" 2>&1 || status=$?
    echo "$status" >"$dir/extremes.status"
}

make_extremes "$tmp/extremes"

echo "fuzz: $seconds s per target, $jobs at once, build $build_dir"
running=0
for entry in "${targets[@]}"; do
    # shellcheck disable=SC2086 # the entry is three words
    run_target $entry &
    running=$((running + 1))
    if ((running >= jobs)); then
        wait -n || true
        running=$((running - 1))
    fi
done
wait

failed=0
total_execs=0
total_crashes=0
lines=()
for entry in "${targets[@]}"; do
    name=${entry%% *}
    dir=$tmp/$name
    log=$dir/fuzz.log
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    final=$(grep -E '^#[0-9]+[[:space:]]+(DONE|INITED|NEW|REDUCE|pulse)' "$log" | tail -1 || true)
    cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$final")
    ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$final")
    crashes=$(find "$dir/artifacts" -type f \( -name 'crash-*' -o -name 'leak-*' \
        -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
    extremes=$(find "$tmp/extremes/$(extremes_for "$name")" -type f | wc -l)
    passed=$(grep -c '^Executed .* in [0-9]* ms' "$dir/extremes.log" || true)
    slowest=$(sed -n 's/^Executed .* in \([0-9]*\) ms$/\1/p' "$dir/extremes.log" |
        sort -n | tail -1)
    fuzz_status=$(cat "$dir/fuzz.status" 2>/dev/null || echo "not run")
    extremes_status=$(cat "$dir/extremes.status" 2>/dev/null || echo "not run")
    format='%-20s executions: %-9s cov: %-5s ft: %-6s crashes: %s  '
    format+='extreme inputs: %s/%s (slowest %s ms)'
    # shellcheck disable=SC2059 # the format is the one above
    lines+=("$(printf "$format" "$name" "${execs:-0}" "${cov:-?}" "${ft:-?}" "$crashes" \
        "$passed" "$extremes" "${slowest:-?}")")
    total_execs=$((total_execs + ${execs:-0}))
    total_crashes=$((total_crashes + crashes))
    if [[ $fuzz_status != 0 || $extremes_status != 0 ]] ||
        ((crashes > 0 || passed != extremes)); then
        failed=1
        echo "==> $name failed (fuzzing: exit $fuzz_status, extreme inputs: exit $extremes_status)" \
            >&2
        grep -E -A12 'ERROR: |runtime error|property broken|Slowest unit' "$dir/fuzz.log" \
            "$dir/extremes.log" | head -60 >&2 || true
        while IFS= read -r -d '' artifact; do
            if [[ -n $artifacts_out ]]; then
                mkdir -p "$artifacts_out"
                cp "$artifact" "$artifacts_out/$name-$(basename "$artifact")"
                echo "    kept $artifacts_out/$name-$(basename "$artifact")" >&2
            elif (($(stat -c %s "$artifact") <= 4096)); then
                echo "    $(basename "$artifact") (base64): $(base64 -w0 "$artifact")" >&2
            else
                echo "    $(basename "$artifact"): $(stat -c %s "$artifact") bytes;" \
                    "--artifacts keeps it" >&2
            fi
        done < <(find "$dir/artifacts" -type f -print0)
    fi
done

printf '%s\n' "${lines[@]}"
echo "targets: ${#targets[@]}  seconds each: $seconds  executions: $total_execs" \
    " crashes: $total_crashes"
if ((failed)); then
    echo "fuzz: FAILED" >&2
    exit 1
fi
echo "fuzz: passed"
