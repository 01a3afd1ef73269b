#!/usr/bin/env bash
# Every performance figure of one build, each with the command that measured it:
# start-up, memory, the cost of a gameplay frame and CPU in a real window.
# The targets are printed beside them. Takes a few minutes; the machine should be
# otherwise quiet for the wall times (CPU times and instruction counts mind less).
# Usage: scripts/perf/run-all.sh [build-folder]   (default build/release)
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=${1:-$here/../../build/release}

echo "Cubetumble performance figures for $build"
echo "machine: $(nproc) cores, $(uname -r); load average: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "targets: gameplay in a window <= 5 % of one core; idle screens <= 0.5 %;"
echo "         first frame <= 150 ms from exec; peak memory of a full game <= 60 MB"

status=0
for script in startup memory frame-cost window-cpu; do
    "$here/$script.sh" "$build" || {
        echo "run-all: $script.sh failed" >&2
        status=1
    }
done
exit $status
