#!/usr/bin/env bash
# Checks the game as a player installs it: builds the Debian package
# (scripts/package.sh) and runs lintian on it; installs it with apt-get, checks
# the installed desktop entry and metainfo with their validators, runs the
# installed game offscreen from outside the source tree and checks its menu
# screenshot; then removes the package again. When it cannot install (not root,
# no apt-get, the package already installed or needing packages that are not
# there) it says so and checks a `cmake --install` into a DESTDIR instead.
# Writes build/package/installed-files.txt and build/package/installed-menu.png.
# Usage: scripts/install-test.sh [--destdir]   (--destdir: never install the package)
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."
source scripts/design-png.sh

out=$PWD/build/package
tmp=$(mktemp -d)
installed=false
cleanup() {
    if $installed; then remove_package; fi
    rm -rf "$tmp"
}
trap cleanup EXIT

fail() {
    echo "install test: FAILED: $*" >&2
    exit 1
}

for tool in lintian desktop-file-validate appstreamcli dpkg-shlibdeps; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (scripts/install-deps.sh)"
done

deb=$(scripts/package.sh | tail -n 1)
[[ -f $deb ]] || fail "scripts/package.sh made no package"
deb=$(realpath "$deb")
echo "install test: $deb"
echo "install test: lintian:"
# Exits non-zero on an error; warnings are shown.
tags=$(lintian --pedantic "$deb" 2>&1 | grep -v 'running with root privileges' || true)
echo "${tags:-    (no tags, pedantic ones included)}"
lintian "$deb" >/dev/null 2>&1 || fail "lintian reports an error on $deb"

# Why the package cannot be installed and removed here, or nothing when it can.
why_not_install() {
    ((EUID == 0)) || { echo "not root"; return; }
    command -v apt-get >/dev/null 2>&1 || { echo "no apt-get"; return; }
    if dpkg-query -W -f='${Status}' cubetumble 2>/dev/null | grep -q 'ok installed'; then
        echo "cubetumble is already installed, and removing it would change the machine"
        return
    fi
    # Only this package may come in, so that removing it leaves the machine as it was.
    local others
    others=$(apt-get install -s --no-install-recommends "$deb" 2>/dev/null |
        awk '$1 == "Inst" && $2 != "cubetumble" {print $2}' | tr '\n' ' ')
    [[ -z $others ]] || echo "it would also install $others"
}

apt_get() {
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 -y -q "$@"
}
remove_package() {
    apt_get purge cubetumble >/dev/null
    installed=false
    echo "install test: package removed after $((SECONDS - installed_at)) s installed"
    if dpkg-query -W -f='${Status}' cubetumble 2>/dev/null | grep -q 'ok installed'; then
        fail "cubetumble is still installed after apt-get purge"
    fi
}

# One installing run at a time on this machine: another one's package would look like
# the user's, and its removal would pull the game from under this run.
exec 9>/tmp/cubetumble-install-test.lock
flock -w 600 9 || fail "another install test holds /tmp/cubetumble-install-test.lock"
reason=$(why_not_install)
[[ ${1:-} == --destdir ]] && reason="--destdir given"
if [[ -z $reason ]]; then
    root=""
    echo "install test: apt-get install $deb"
    installed=true
    installed_at=$SECONDS
    apt_get install --no-install-recommends "$deb" >/dev/null
    dpkg -L cubetumble | sort >"$out/installed-files.txt"
else
    # The everyday release build holds a copy of the font, where the package links the
    # system's, which a DESTDIR does not have.
    echo "install test: not installing the package ($reason): cmake --install into a DESTDIR instead"
    root=$tmp/root
    [[ -x build/release/cubetumble ]] || fail "build/release is not built"
    DESTDIR=$root cmake --install build/release --prefix /usr >/dev/null
    (cd "$root" && find . -mindepth 1 | sed 's|^\.||' | sort) >"$out/installed-files.txt"
fi
echo "install test: installed files (but for the resources under share/cubetumble):"
grep -v '^/usr/share/cubetumble/.' "$out/installed-files.txt" | sed 's/^/    /'

echo "install test: validators:"
desktop=$root/usr/share/applications/org.cubetumble.cubetumble.desktop
metainfo=$root/usr/share/metainfo/org.cubetumble.cubetumble.metainfo.xml
desktop-file-validate "$desktop" || fail "desktop-file-validate: $desktop"
echo "    desktop-file-validate $desktop: no complaint"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate: $metainfo"
[[ -s $root/usr/share/man/man6/cubetumble.6.gz ]] || fail "no man page"

# The program the menu entry starts, run from an empty folder far from the source tree.
exe=$root$(sed -n 's/^Exec=//p' "$desktop")
[[ -x $exe ]] || fail "the desktop entry starts $exe, which is not there"
shot=$tmp/run/menu.png
mkdir -p "$tmp/run"
(cd "$tmp/run" && env -u CUBETUMBLE_RESOURCES -u CUBETUMBLE_DATA_DIR SDL_AUDIODRIVER=dummy \
    "$exe" --offscreen --frames 30 --fast --screenshot "$shot" --data-dir "$tmp/run/data") ||
    fail "the installed $exe failed"
is_design_size_png "$shot" || fail "the installed game wrote no 750 x 1334 menu screenshot"
cp "$shot" "$out/installed-menu.png"
echo "install test: the installed $exe wrote its menu ($out/installed-menu.png)"

if $installed; then remove_package; fi
echo "install test: passed"
