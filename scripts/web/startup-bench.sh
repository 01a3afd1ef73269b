#!/usr/bin/env bash
# The page's start-up figures: the menu's first frame and the bytes before it on a
# slow phone (CPU x4, Fast 3G), and Lighthouse's mobile scores on the page's own
# server and on `python3 -m http.server`, medians of several runs, with their targets
# (tests/e2e/web/startup-bench.mjs). A benchmark, not a test: it prints figures.
# Usage: scripts/web/startup-bench.sh [--no-build] [--compare OTHER_PAGE_DIR] [--runs N]
#                                     [--lighthouse-runs N] [--lang CODE] [--json FILE]
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/../.."

if [[ ${1:-} == --no-build ]]; then
    shift
else
    scripts/web/build.sh
fi
scripts/web/install-deps.sh --with-browser
scripts/web/npm-install.sh
node tests/e2e/web/startup-bench.mjs --page build/web/page "$@"
