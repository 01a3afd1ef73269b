#!/usr/bin/env bash
# Installs the Debian packages Cubetumble needs that are not installed yet.
# On a prepared machine it only asks dpkg and returns: no apt-get at all.
# Usage: scripts/install-deps.sh [EXTRA_PACKAGE...]
set -euo pipefail

packages=(
    build-essential cmake pkg-config
    libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
    libpugixml-dev libx11-dev fonts-wqy-zenhei lame
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth # window runs without a real display
    x11-utils x11-apps # xwininfo and xwd, for the window smoke test
    openbox xdotool libglib2.0-bin # a window manager, X input and gio launch: the desktop checks,
    # and real X key events for the held-key timings
    clang libclang-rt-14-dev # libFuzzer and its sanitizers, for the fuzzers
    clang-format # the format check of ./test.sh
    strace # the store's system-call order check and the kills aimed at a game over
    python3 util-linux e2fsprogs # the reliability scripts: prlimit, mount, chattr
    time valgrind hyperfine # the performance scripts
    file dpkg-dev lintian desktop-file-utils appstream # the Debian package and its checks
)

for extra in "$@"; do
    # Names only, so nothing given here can reach apt-get as an option.
    if [[ ! $extra =~ ^[a-z0-9][a-z0-9+.-]+(:[a-z0-9-]+)?$ ]]; then
        echo "install-deps: not a package name: '$extra'" >&2
        exit 2
    fi
    packages+=("$extra")
done

if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "install-deps: this is not a Debian system; install these yourself: ${packages[*]}" >&2
    exit 1
fi

is_installed() {
    local status
    status=$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null || true)
    [[ $status == "install ok installed" ]]
}

missing=()
for pkg in "${packages[@]}"; do
    is_installed "$pkg" || missing+=("$pkg")
done
if ((${#missing[@]} == 0)); then
    exit 0
fi

install=(env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}")
if ((EUID == 0)); then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    echo "install-deps: missing packages: ${missing[*]}" >&2
    echo "install-deps: run as root: apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 1
fi

echo "install-deps: installing ${missing[*]}"
"${as_root[@]}" apt-get update
"${as_root[@]}" "${install[@]}"
