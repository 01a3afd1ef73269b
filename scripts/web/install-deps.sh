#!/usr/bin/env bash
# Installs what the browser build and its test need: Debian's emscripten and binaryen
# (whose wasm-opt the build runs once more), fonttools (with brotli, for WOFF2), webp
# (cwebp), zopfli (smaller gzip), terser
# and acorn (a smaller script); for the page test the three browser engines
# (Chromium, WebKitGTK with its WebDriver and MiniBrowser, Firefox ESR) and Xvfb;
# and pugixml's source (the page compiles its own copy; Debian ships pugixml only
# built for this machine) under build/web-deps/. Nothing is fetched when everything
# is there.
# Usage: scripts/web/install-deps.sh [--with-browser]
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/../.."

packages=(emscripten binaryen fonttools python3-brotli python3 gzip zopfli webp node-terser node-acorn)
[[ ${1:-} == --with-browser ]] && packages+=(chromium chromium-driver webkit2gtk-driver
    libwebkit2gtk-4.1-0 firefox-esr xvfb xauth)
scripts/install-deps.sh "${packages[@]}"
# Node.js comes with the machine (its own npm beside it); Debian's npm package would
# pull in Debian's older Node.js, which the test's playwright-core does not run on.
if [[ ${1:-} == --with-browser ]] && ! command -v npm >/dev/null 2>&1; then
    echo "web: the page test needs Node.js 20 or later with npm; none was found" >&2
    exit 1
fi

deps=build/web-deps
pugixml=$deps/pugixml/src/pugixml.cpp
if [[ ! -f $pugixml ]]; then
    echo "web: fetching pugixml's source package from Debian"
    rm -rf "$deps/apt" "$deps/pugixml"
    mkdir -p "$deps/apt/lists/partial" "$deps/apt/sources"
    cat >"$deps/apt/sources/debian-src.sources" <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
    # Its own lists, so the machine's apt settings are left as they were.
    apt=(apt-get -q -o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$PWD/$deps/apt/sources"
        -o "Dir::State::Lists=$PWD/$deps/apt/lists" -o Debug::NoDropPrivs=1)
    "${apt[@]}" update >/dev/null
    (cd "$deps/apt" && "${apt[@]}" source --download-only pugixml >/dev/null 2>&1)
    archive=$(ls "$deps"/apt/pugixml_*.orig.tar.gz | head -n 1)
    mkdir -p "$deps/pugixml"
    tar -xzf "$archive" -C "$deps/pugixml" --strip-components=1
    [[ -f $pugixml ]] || { echo "web: pugixml's source has no src/pugixml.cpp" >&2; exit 1; }
fi
