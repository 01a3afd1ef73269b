#!/usr/bin/env bash
# Every performance figure of one build, each with the command that measured it:
# start-up, memory, the cost of a gameplay frame, CPU in a real window, and the
# side-by-side table with Debian's ltris (last, ending on the ratio to its demo).
# The targets are printed beside them. Takes a few minutes; the machine should be
# otherwise quiet for the wall times (CPU times and instruction counts mind less).
# Usage: scripts/perf/run-all.sh [build-folder]   (default build/release)
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${1:-$here/../../build/release}

echo "Cubetumble performance figures for $build"
echo "machine: $(nproc) cores, $(uname -r); load average: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "targets: gameplay in a window <= 5 % of one core; idle screens <= 0.5 %;"
echo "         first frame <= 150 ms from exec; peak memory of a full game <= 60 MB;"
echo "         in a window: built-in player <= 0.34 of ltris's demo, a game left alone <= 1 %,"
echo "         idle menu <= 0.3 %, peak memory <= 40 MB menu and <= 60 MB game, threads <= 4"

status=0
for script in startup memory frame-cost window-cpu peer-table; do
    "$here/$script.sh" "$build" || {
        echo "run-all: $script.sh failed" >&2
        status=1
    }
done
exit $status
