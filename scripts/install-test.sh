#!/usr/bin/env bash
# Checks the game as a player installs it: builds the Debian package
# (scripts/package.sh) twice, the second time in a new build folder of its own,
# and compares the two byte for byte; runs lintian -I --pedantic on it (any tag
# fails); installs it with apt-get, checks the installed desktop entry and
# metainfo with their validators, runs the installed game offscreen from outside
# the source tree and checks its menu screenshot, its renderer helper, and that
# SIGTERM ends an offscreen run as closing the window does; checks its window on
# a virtual display (scripts/xvfb-desktop.sh: class, icon, startup notification,
# place); then removes the package again. When it cannot install (not root, no
# apt-get, the package already installed or needing packages that are not there)
# it says so and checks a `cmake --install` into a DESTDIR instead. Then
# `cmake --install` into a prefix with a space (its menu entry started by gio on
# the virtual display) and into ~/.local of a scratch home, where deleting the
# saved data leaves a game that still starts; and the font copied where the
# system has none, which the copyright file then says.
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

for tool in lintian desktop-file-validate appstreamcli dpkg-shlibdeps gio; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (scripts/install-deps.sh)"
done

deb=$(scripts/package.sh | tail -n 1)
[[ -f $deb ]] || fail "scripts/package.sh made no package"
deb=$(realpath "$deb")
echo "install test: $deb"
# The same package from a build folder that is new and elsewhere: nothing of the folder,
# nor of the time it was built at, may reach the package.
again_dir=build/package-again-build
rm -rf "$again_dir"
again=$(scripts/package.sh "$again_dir" "$tmp/package-again" | tail -n 1)
cmp "$deb" "$again" || fail "two builds of the package differ ($deb, $again)"
echo "install test: two package builds, in build/package-build and $again_dir: byte for byte the same"
mkdir -p "$tmp/unpacked"
dpkg-deb -x "$deb" "$tmp/unpacked"
if grep -rlF "$PWD" "$tmp/unpacked" >/dev/null; then
    fail "the package holds the build's path $PWD: $(grep -rlF "$PWD" "$tmp/unpacked" | head -n 3)"
fi
echo "install test: lintian -I --pedantic:"
# Every tag counts, the informational and pedantic ones too.
tags=$(lintian -I --pedantic "$deb" 2>&1 | grep -v 'running with root privileges' || true)
[[ -z $tags ]] || fail "lintian -I --pedantic: $tags"
echo "    no tags"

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
echo "install test: installed files (but for the resources under share/games/cubetumble):"
grep -v '^/usr/share/games/cubetumble/.' "$out/installed-files.txt" | sed 's/^/    /'

echo "install test: validators:"
desktop=$root/usr/share/applications/org.cubetumble.cubetumble.desktop
metainfo=$root/usr/share/metainfo/org.cubetumble.cubetumble.metainfo.xml
desktop-file-validate "$desktop" || fail "desktop-file-validate: $desktop"
echo "    desktop-file-validate $desktop: no complaint"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate: $metainfo"
# Both in the game's six languages (English is the untagged text).
for lang in zh fr ru ko ja; do
    grep -q "^Comment\[$lang\]=" "$desktop" || fail "the desktop entry has no $lang Comment"
    grep -q "<summary xml:lang=\"$lang\">" "$metainfo" || fail "the metainfo has no $lang summary"
    grep -q "<p xml:lang=\"$lang\">" "$metainfo" || fail "the metainfo has no $lang description"
done
echo "    the desktop entry and the metainfo in en, zh, fr, ru, ko and ja"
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

helper=$(dirname "$exe")/../libexec/cubetumble/cubetumble-renderer-probe
[[ -x $helper ]] || fail "no renderer helper at $helper"
answer=$(SDL_VIDEODRIVER=offscreen timeout 30 "$helper" 2>/dev/null | head -n 1 || true)
[[ $answer =~ ^(gpu|cpu|none) ]] || fail "the installed renderer helper answered '$answer'"
echo "install test: the renderer helper $(realpath -m "$helper") answers '$answer'"

# SIGTERM ends an offscreen run as closing the window ends a window run: saved, status 0.
status=0
(cd "$tmp/run" && SDL_AUDIODRIVER=dummy timeout --preserve-status -s TERM -k 10 3 \
    "$exe" --offscreen --autoplay --data-dir "$tmp/run/term") || status=$?
((status == 0)) || fail "an offscreen run given SIGTERM exited with status $status"
[[ -s $tmp/run/term/cubetumble.store ]] || fail "an offscreen run given SIGTERM saved nothing"
echo "install test: SIGTERM to an offscreen run: saved, status 0"

# The window on a virtual display, its menu entry's program as the desktop starts it.
scripts/xvfb-desktop.sh "$exe"

if $installed; then remove_package; fi

# --- cmake --install into a prefix with a space: its menu entry still starts it -----------
[[ -x build/release/cubetumble ]] || fail "build/release is not built"
# A space, an apostrophe and a dollar: each needs the desktop entry format's quoting or escaping.
spaced="$tmp/a prefix's \$HOME"
cmake --install build/release --prefix "$spaced" >/dev/null
desktop=$spaced/share/applications/org.cubetumble.cubetumble.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate: $desktop"
exec_line=$(grep '^Exec=' "$desktop")
[[ $exec_line == 'Exec="'*'/a prefix'"'"'s \\$HOME/bin/cubetumble"' ]] ||
    fail "the Exec line is not quoted as the desktop entry format asks: $exec_line"
scripts/xvfb-desktop.sh --launch "$desktop" "$spaced/bin/cubetumble"
echo "install test: a prefix with a space, an apostrophe and a dollar: Exec quoted, started by gio launch"

# --- ~/.local: the saved data can be deleted, the game stays ----------------------------
home=$tmp/home
cmake --install build/release --prefix "$home/.local" >/dev/null
[[ -d $home/.local/share/games/cubetumble/imgs ]] || fail "no resources in ~/.local/share/games"
# The player's own runs: no data folder named; the game's stderr must stay empty.
player_run() {
    (cd "$tmp/run" && env -u CUBETUMBLE_RESOURCES -u CUBETUMBLE_DATA_DIR -u XDG_DATA_HOME \
        -u XDG_STATE_HOME HOME="$home" SDL_AUDIODRIVER=dummy "$home/.local/bin/cubetumble" \
        --offscreen --fast --screenshot "$tmp/run/local.png" "$@" 2>"$tmp/run/local.err") ||
        fail "the game in ~/.local failed: $(cat "$tmp/run/local.err")"
    is_design_size_png "$tmp/run/local.png" || fail "the game in ~/.local wrote no menu screenshot"
    [[ ! -s $tmp/run/local.err ]] || fail "the game in ~/.local said: $(cat "$tmp/run/local.err")"
}
# A game played and paused (which saves), then the saved data deleted as the README says.
player_run --frames 240 --autoplay --autoplay-pause-every 1
[[ -f $home/.local/share/cubetumble/cubetumble.store ]] || fail "no store in ~/.local/share/cubetumble"
rm -rf "$home/.local/share/cubetumble"
player_run --frames 30
echo "install test: ~/.local: the saved data deleted, the game starts as new"

# --- no system font: a copy, and the copyright file says so --------------------------------
copy=$tmp/font-copy
cmake -DCUBETUMBLE_FONT_SOURCE=/nonexistent/font.ttc \
    -DCUBETUMBLE_FONT_BUILT="$PWD/build/release/resources/fonts/font_jbt.ttc" \
    -DCUBETUMBLE_FONTS_DIR="$copy/fonts" -DCUBETUMBLE_LINK_SYSTEM_FONT=OFF \
    -DCUBETUMBLE_COPYRIGHT_TEMPLATE="$PWD/packaging/copyright.in" \
    -DCUBETUMBLE_COPYRIGHT_FILE="$copy/copyright" -P cmake/InstallFont.cmake >/dev/null
[[ -f $copy/fonts/font_jbt.ttc && ! -L $copy/fonts/font_jbt.ttc ]] || fail "the font was not copied"
grep -q "is a copy of" "$copy/copyright" && grep -q "^Files: \*/fonts/font_jbt.ttc" "$copy/copyright" ||
    fail "the copyright file does not say the font is a copy"
grep -q "is a link to" "$spaced/share/doc/cubetumble/copyright" ||
    fail "the copyright file of an install with the system font does not say it is a link"
echo "install test: the font linked where the system has it, else copied; the copyright file says which"
echo "install test: passed"
