#!/usr/bin/env bash
# Installs the page test's npm packages, at the versions the lock file pins, into
# tests/e2e/web/node_modules/; again whenever the lock file changed since the last
# install (a stamp beside the packages), so a checkout that gained a package gets it.
# Usage: scripts/web/npm-install.sh
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/../.."

tests=tests/e2e/web
stamp=$tests/node_modules/.installed-from-lock
if ! cmp -s "$tests/package-lock.json" "$stamp"; then
    # Only the npm registry is asked.
    (cd "$tests" && npm ci --no-audit --no-fund --loglevel=error)
    cp "$tests/package-lock.json" "$stamp"
fi
