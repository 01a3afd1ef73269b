#!/usr/bin/env bash
# Builds the browser page into build/web/page/: the resources are made by the
# native build (its asset tools run here), slimmed for the page (the font cut to
# the characters of each language, the pictures in WebP), packed into what the menu
# needs (beside the WebAssembly) and what only a game needs; the manifest, icons and service worker join them, and
# every file is also kept gzip-compressed for the server.
# Usage: scripts/web/build.sh
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/../.."

scripts/install-deps.sh
scripts/web/install-deps.sh
scripts/build.sh release resources

native=build/release/resources
web=build/web
resources=$web/resources
mkdir -p "$resources"
# A fresh copy of the native resources but the font, which is made below.
rm -rf "$resources.new"
mkdir -p "$resources.new"
(cd "$native" && find . -type f ! -path './fonts/*' -print0 | xargs -0 cp --parents -p -t "$OLDPWD/$resources.new")
# Pictures as WebP for the download, each once: the copy under $web/webp/ is reused
# while it is newer than the native picture and the script (scripts/web/webp.sh chooses how).
(cd "$native" && find . -name '*.png' -print0) |
    xargs -0 -r -n 1 -P "$(nproc)" bash -c '
        native=$1 web=$2 picture=${3#./}
        cached=$web/webp/${picture%.png}.webp
        if [[ ! $cached -nt $native/$picture || $cached -ot scripts/web/webp.sh ]]; then
            mkdir -p "$(dirname "$cached")"
            scripts/web/webp.sh "$native/$picture" "$cached"
        fi
        rm "$web/resources.new/$picture"
        cp "$cached" "$web/resources.new/${picture%.png}.webp"' _ "$native" "$web"
# The font, cut for each language to the characters of its text file and the English
# one (which stands in for any text it lacks), in two cuts: font-<language>.woff2 holds
# only what the menu's first screen writes (the texts MenuLayer.cpp names), fetched
# beside the game and written where the game looks for its font; font-<language>-full.woff2
# holds all of the language, fetched with what follows the menu, before input reaches
# the game (web_page.js), and draws every label from then on.
font=$native/fonts/font_jbt.ttc
menu_source=src/menus/MenuLayer.cpp
mkdir -p "$web/fonts"
for texts in "$native"/qxgameinfo_*.plist; do
    language=${texts##*/qxgameinfo_}
    language=${language%.plist}
    for cut in menu full; do
        subset=$web/fonts/font-$language.woff2 keys=(--keys-in "$menu_source")
        [[ $cut == full ]] && subset=$web/fonts/font-$language-full.woff2 keys=()
        if [[ ! -f $subset || $subset -ot $font || $subset -ot $texts || $subset -ot $native/qxgameinfo_en.plist ||
              $subset -ot scripts/web/subset-font.py || ($cut == menu && $subset -ot $menu_source) ]]; then
            python3 scripts/web/subset-font.py "${keys[@]}" "$font" "$subset" "$texts" \
                "$native/qxgameinfo_en.plist" 2>/dev/null
        fi
    done
done
# The window's icon is the desktop's; the page's icons are its manifest's.
rm -f "$resources.new/window_icon.webp"
# The texts of each language but English (which stands in for any) are fetched beside
# the game by the page of that language, as its font is.
texts=$web/texts
rm -rf "$texts.new"
mkdir -p "$texts.new"
find "$resources.new" -maxdepth 1 -name 'qxgameinfo_*.plist' ! -name 'qxgameinfo_en.plist' \
    -exec mv -t "$texts.new" {} +
# Menu first: the first download brings what the menu's first screen shows; what only
# a game uses (its pictures, its help, its sounds) and what the menu needs only once
# touched (its panels, the button's sound: input waits for this package) follow in a
# package of its own once the menu shows.
rest=$web/rest
rm -rf "$rest.new"
mkdir -p "$rest.new"
mapfile -d '' -t game_only < <(cd "$resources.new" && find . -type f \( -path './imgs/pics/help.*' \
    -o -path './imgs/pics/game.*' -o -path './imgs/bgs/game_*' -o -name 'block_break.plist' \
    -o -path './imgs/bgs/common_*' -o -path './imgs/bgs/play_confirm_*' \
    -o -path './sounds/effect_*' \) -print0)
(cd "$resources.new" && cp --parents -p -t "$OLDPWD/$rest.new" "${game_only[@]}" && rm "${game_only[@]}")
# The music waits for the player's first touch (no page may play sound before it).
later=$web/later
rm -rf "$later.new"
mkdir -p "$later.new/sounds"
mv "$resources.new"/sounds/bgm_*.mp3 "$later.new/sounds/"
# Empty stand-ins keep the names known to the game until the real files arrive.
for music in "$later.new"/sounds/*; do
    : >"$resources.new/sounds/$(basename "$music")"
done
# Each replaced only when something changed, so the page is not relinked for nothing.
for folder in "$resources" "$later" "$rest" "$texts"; do
    if ! diff -rq "$folder.new" "$folder" >/dev/null 2>&1; then
        rm -rf "$folder"
        mv "$folder.new" "$folder"
    else
        rm -rf "$folder.new"
    fi
done

export NODE_PATH=/usr/share/nodejs  # Debian's emscripten finds Debian's acorn there
# Built for size (-Oz, linked as one unit): the download is what a phone on a mobile
# network waits for.
settings=(-DCMAKE_BUILD_TYPE=MinSizeRel -DCUBETUMBLE_WERROR=ON
    "-DCMAKE_CXX_FLAGS_MINSIZEREL=-Oz -flto -DNDEBUG" "-DCMAKE_C_FLAGS_MINSIZEREL=-Oz -flto -DNDEBUG"
    "-DCMAKE_EXE_LINKER_FLAGS=-Oz -flto"
    "-DCUBETUMBLE_WEB_LATER=$PWD/$later"
    "-DCUBETUMBLE_PUGIXML_SOURCE=$PWD/build/web-deps/pugixml/src")
stamp=$web/.configured-with
wanted=$(printf '%s\n' "${settings[@]}")
if [[ ! -f $web/CMakeCache.txt || ! -f $stamp || $(<"$stamp") != "$wanted" ]]; then
    emcmake cmake -S . -B "$web" "${settings[@]}"
    printf '%s\n' "$wanted" >"$stamp"
fi
cmake --build "$web" -j "$(nproc)"
# Binaryen's size passes once more over the linked WebAssembly, to a fixed point (the
# link's own pass stops after one round): 1.5 KB less to download, the same code.
# Only after a link, so an unchanged page keeps its files and their dates.
wasm=$web/page/cubetumble.wasm
if [[ $wasm -nt $web/.wasm-optimized ]]; then
    wasm-opt -Oz --converge "$wasm" -o "$wasm.new"
    chmod --reference="$wasm" "$wasm.new"
    mv "$wasm.new" "$wasm"
    touch "$web/.wasm-optimized"
fi
node scripts/web/minify-js.cjs "$web/page/cubetumble.js"

page=$web/page
# The packages: what the menu needs (fetched with the game), what follows the menu,
# the music; then the fonts, and the page around the canvas with the sizes of the
# files it fetches written in.
python3 scripts/web/pack-files.py "$resources" "$page/cubetumble.data"
python3 scripts/web/pack-files.py "$rest" "$page/cubetumble-rest.data"
python3 scripts/web/pack-files.py "$later" "$page/cubetumble-music.data"
rm -f "$page"/cubetumble-music.js{,.gz}  # the music's loader of older builds
rm -f "$web"/fonts/font-*.ttf "$page"/font-*.ttf{,.gz}  # older builds' fonts
for subset in "$web"/fonts/font-*.woff2 "$texts"/qxgameinfo_*.plist; do
    cmp -s "$subset" "$page/${subset##*/}" || cp -p "$subset" "$page/"
done
python3 scripts/web/write-page.py web/index.html "$page"
node scripts/web/minify-js.cjs "$page/index.html"
# The installed page's icons, drawn by the art generator, and its manifest.
build/release/artgen --app-icons "$page"
cp -p web/manifest.webmanifest "$page/"
# The service worker names its cache after the contents of every file it keeps.
python3 scripts/web/service-worker.py web/service-worker.js "$page"
# zopfli writes gzip a few per cent smaller than gzip -9 does (and any browser reads it).
compress() {
    zopfli --i15 -c "$1" >"$1.gz.new"
    touch -r "$1" "$1.gz.new"
    mv "$1.gz.new" "$1.gz"
}
# (Not the fonts: WOFF2 is compressed already.)
for file in "$page"/index.html "$page"/cubetumble{,-rest}.data "$page"/cubetumble.{js,wasm} "$page"/qxgameinfo_*.plist \
    "$page"/cubetumble-music.data \
    "$page"/manifest.webmanifest "$page"/service-worker.js; do
    [[ -f $file.gz && ! $file.gz -ot $file ]] || compress "$file"
done
echo "web: the page is in $page"
