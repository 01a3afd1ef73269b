#!/usr/bin/env bash
# Missing and broken assets: for every file under <build-dir>/resources/ in turn,
# the game is started on a copy of the resources in which that one file is
# removed, emptied, replaced by seeded random bytes or (long form) cut to its
# first half. Each run is the executable copied beside that folder (it takes
# the "resources" beside its own file), offscreen, with the built-in player and
# a fresh data folder, so that it goes from the menu into a game and plays.
# Every run must exit with status 0: no crash, no hang, no sanitizer report
# (run it on the asan build to catch those). Before the damaged runs, one run on
# the intact copy must play (and, in the long form, end its game), or the check
# would prove nothing.
#
# Usage: scripts/reliability/assets.sh [--build-dir D] [--short] [--frames N] [--jobs J]
#                                      [--seed S]
#   --build-dir D  the build to test (default build/release; build/asan works)
#   --short        the CI form: 240 frames (no game over), no half-file runs
#   --frames N     frames per run; by default, when the executable has --games, one
#                  careless game to its end (at most 6000 frames), else 3000 frames
#   --jobs J       runs at once (default: the processor count)
#   --seed S       seed of the random bytes and of the game (default 1)
# Needs python3 (for the random bytes) and coreutils' timeout.
# Prints: files: F  runs: R  failures: 0  never-played: P  [game-not-ended: E]
# (P: runs in which the damaged file kept the built-in player from a game; E, when a
# game is expected to end: runs whose game did not; neither is a failure, the game
# ran on).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

build_dir=$root/build/release
short=0
frames=
jobs=$(nproc)
seed=1

usage() { sed -n '/^# Usage:/,/^# Prints:/p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; }
die() {
    echo "assets: $*" >&2
    exit 2
}

while (($# > 0)); do
    case $1 in
        --build-dir) build_dir=${2:?--build-dir needs a folder}; shift 2 ;;
        --short) short=1; shift ;;
        --frames) frames=${2:?--frames needs a count}; shift 2 ;;
        --jobs) jobs=${2:?--jobs needs a count}; shift 2 ;;
        --seed) seed=${2:?--seed needs a number}; shift 2 ;;
        -h | --help) usage; exit 0 ;;
        *) usage >&2; die "unknown option '$1'" ;;
    esac
done

# A relative build folder is taken from here, else from the repository root.
if [[ $build_dir != /* && ! -d $build_dir ]]; then build_dir=$root/$build_dir; fi
[[ -d $build_dir ]] || die "no build folder $build_dir (scripts/build.sh release)"
build_dir=$(cd "$build_dir" && pwd)
exe=$build_dir/cubetumble
resources=$build_dir/resources
[[ -x $exe ]] || die "$exe is not built (scripts/build.sh release)"
[[ -d $resources ]] || die "$resources is missing (scripts/build.sh release)"
for tool in python3 timeout; do
    command -v "$tool" >/dev/null 2>&1 || die "$tool is not installed"
done
[[ $frames =~ ^[0-9]+$ || -z $frames ]] || die "--frames wants a whole number"
[[ $jobs =~ ^[1-9][0-9]*$ ]] || die "--jobs wants a positive number"
[[ $seed =~ ^[0-9]+$ ]] || die "--seed wants a whole number"

# A careless player ends a game in some 500 frames, and the game-over panel is where
# the last assets are used; older executables have no such player and get a fixed
# number of frames (from about frame 100 a piece is played every few frames).
help_text=$("$exe" --help)
play_flags=(--offscreen --fast --autoplay --seed "$seed")
games=0
if [[ $help_text == *--autoplay-style* && $help_text == *--games* ]]; then
    play_flags+=(--autoplay-style careless --games 1)
    games=1
    long_frames=6000 # only an upper bound: the run ends with its game
else
    long_frames=3000
fi
# Short: a dozen pieces, but no game over.
frames=${frames:-$((short ? 240 : long_frames))}
variants=(removed empty garbage)
((short)) || variants+=(truncated)
# Generous (20 frames a second): a hang is a failure too.
time_limit=$((120 + frames / 20))

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
pristine=$tmp/pristine
mkdir -p "$pristine" "$tmp/results" "$tmp/logs"
cp "$exe" "$pristine/cubetumble"
cp -R "$resources" "$pristine/resources"

mapfile -t files < <(cd "$pristine/resources" && find . -type f -printf '%P\n' | LC_ALL=C sort)
((${#files[@]} > 0)) || die "$resources holds no files"

# A careless game takes some 500 frames: with 3000 or more its end is expected.
must_end=$((games && frames >= 3000))
export pristine tmp frames seed time_limit must_end
export play_flags_text="${play_flags[*]}"

# Replaces (never writes through: the copies are hard links) one file of a copy.
damage() {
    local file=$1 variant=$2 original=$3
    rm -f "$file"
    case $variant in
        removed) ;;
        empty) : >"$file" ;;
        garbage)
            python3 - "$file" "$seed:$4" <<'EOF'
import random, sys
rng = random.Random(sys.argv[2])
with open(sys.argv[1], "wb") as out:
    out.write(rng.randbytes(rng.randint(1, 65536)))
EOF
            ;;
        truncated) head -c $(($(stat -c %s "$original") / 2)) "$original" >"$file" ;;
    esac
}

# What the recorded input shows: "menu" when no piece was played (on the menu and its
# panels the built-in player taps at most once in 30 frames, a falling piece gets a
# tap every few frames); "unended" when a game was played but the run was still going
# at its last frames (the player taps on until then): its one game did not end (only
# asked when that game is expected to end); else "played".
play_of() {
    awk -v last_frame="$frames" -v must_end="$must_end" '
        $2 == "touch_began" { if (seen && $1 - last < 20) found = 1; last = $1; seen = 1 }
        END {
            if (!found) print "menu"
            else if (must_end && last >= last_frame - 60) print "unended"
            else print "played"
        }' "$1" 2>/dev/null || echo menu
}

# One run: "<id> <variant> <file>" (file "-" for the intact copy). Writes its result
# line "<id> <variant> <file> <status> <played|unended|menu>" and keeps the log when
# it failed.
run_case() {
    local id=$1 variant=$2 rel=$3
    local dir=$tmp/case-$id
    cp -al "$pristine" "$dir" 2>/dev/null || cp -R "$pristine" "$dir"
    if [[ $rel != - ]]; then
        damage "$dir/resources/$rel" "$variant" "$pristine/resources/$rel" "$rel"
    fi
    mkdir -p "$dir/data" "$dir/home"
    local status=0
    # The braces keep the shell's own "Segmentation fault" line out of the report.
    # shellcheck disable=SC2086 # the flags are plain words
    {
        HOME=$dir/home XDG_CACHE_HOME=$dir/home/.cache CUBETUMBLE_DATA_DIR=$dir/data \
            SDL_AUDIODRIVER=dummy \
            ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
            UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
            timeout --kill-after=10 "$time_limit" "$dir/cubetumble" $play_flags_text \
            --frames "$frames" --data-dir "$dir/data" --record "$dir/record" \
            >"$dir/stdout" 2>"$dir/stderr" </dev/null || status=$?
    } 2>/dev/null
    if grep -qE 'AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|runtime error:' \
        "$dir/stderr"; then
        ((status != 0)) || status=sanitizer
    fi
    local play
    play=$(play_of "$dir/record")
    echo "$id $variant $rel $status $play" >"$tmp/results/$id"
    [[ $status == 0 ]] || cp "$dir/stderr" "$tmp/logs/$id"
    rm -rf "$dir"
}
export -f damage play_of run_case

run_case intact intact -
# It must play; a run of one careless game must also see its end.
read -r _ _ _ status play <"$tmp/results/intact"
if [[ $status != 0 || $play != played ]]; then
    echo "assets: FAILED: the intact resources did not give a game that ends" \
        "(exit $status, $play)" >&2
    [[ ! -f $tmp/logs/intact ]] || tail -n 20 "$tmp/logs/intact" >&2
    exit 1
fi

echo "assets: the intact copy plays; now ${#files[@]} files x ${variants[*]}," \
    "at most $frames frames a run, $jobs at once (${play_flags[*]})"
id=0
for rel in "${files[@]}"; do
    for variant in "${variants[@]}"; do
        printf '%s\0%s\0%s\0' $((id++)) "$variant" "$rel"
    done
done | xargs -0 -n 3 -P "$jobs" bash -c 'run_case "$@"' run_case

# One line a file: each variant's outcome; "no-play" where no piece was played,
# "no-end" where the game did not end.
runs=0
failures=0
no_play=0
no_end=0
id=0
for rel in "${files[@]}"; do
    line=
    for variant in "${variants[@]}"; do
        result=$tmp/results/$id
        if [[ -f $result ]]; then
            read -r _ _ _ status play <"$result"
        else
            status=lost play=menu
        fi
        outcome=ok
        if [[ $status != 0 ]]; then
            outcome="FAILED($status)"
            ((++failures))
        elif [[ $play == menu ]]; then
            outcome=no-play
            ((++no_play))
        elif [[ $play == unended ]]; then
            outcome=no-end
            ((++no_end))
        fi
        line+=" $variant:$outcome"
        ((++runs))
        ((++id))
    done
    printf '  %-34s%s\n' "$rel" "$line"
done

for log in "$tmp"/logs/*; do
    [[ -f $log && ${log##*/} != intact ]] || continue
    read -r _ variant rel status _ <"$tmp/results/${log##*/}"
    echo "--- $rel ($variant): exit $status; last lines of its standard error:"
    tail -n 15 "$log"
done

ended=
((must_end)) && ended="  game-not-ended: $no_end"
echo "files: ${#files[@]}  runs: $runs  failures: $failures  never-played: $no_play$ended"
((failures == 0))
