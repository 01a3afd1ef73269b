#!/usr/bin/env bash
# Builds the browser page and plays it end to end in Debian's Chromium (installed
# when missing), with playwright-core from npm: tests/e2e/web/page-test.mjs; then
# the scenario every engine must pass in Chromium, WebKitGTK and Firefox ESR under
# Xvfb: tests/e2e/web/engines.mjs.
# Screenshots of each step and report.json (page weight, first menu frame, frame
# times under the built-in player) go to build/web/e2e/, with the page's frames of
# fixed states beside the desktop's (look-*.png; the desktop's executable is built).
# Usage: scripts/web/test.sh [--no-build]
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/../.."

if [[ ${1:-} != --no-build ]]; then
    scripts/web/build.sh
    scripts/build.sh release cubetumble
fi
scripts/web/install-deps.sh --with-browser

tests=tests/e2e/web
scripts/web/npm-install.sh
# A clean folder, so no screenshot of an earlier run is taken for this one's.
rm -rf build/web/e2e
node "$tests/page-test.mjs" --page build/web/page --out build/web/e2e
# The same page in the three engines (WebKit and Gecko draw WebGL through an X display).
xvfb-run -a node "$tests/engines.mjs" --page build/web/page --out build/web/e2e/engines
