#!/usr/bin/env bash
# Builds the browser page into build/web/page/: the resources are made by the
# native build (its asset tools run here), slimmed for the page (the font cut to
# the characters of the six text files, the pictures in WebP), packed into one file
# beside the WebAssembly; the manifest, icons and service worker join them, and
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
# while it is newer than the native picture (scripts/web/webp.sh chooses how).
(cd "$native" && find . -name '*.png' -print0) |
    xargs -0 -r -n 1 -P "$(nproc)" bash -c '
        native=$1 web=$2 picture=${3#./}
        cached=$web/webp/${picture%.png}.webp
        if [[ ! $cached -nt $native/$picture ]]; then
            mkdir -p "$(dirname "$cached")"
            scripts/web/webp.sh "$native/$picture" "$cached"
        fi
        rm "$web/resources.new/$picture"
        cp "$cached" "$web/resources.new/${picture%.png}.webp"' _ "$native" "$web"
mkdir -p "$resources.new/fonts"
font=$native/fonts/font_jbt.ttc
subset=$web/font_jbt.subset.ttf
if [[ ! -f $subset || $subset -ot $font || -n $(find "$native" -maxdepth 1 -name 'qxgameinfo_*.plist' -newer "$subset") ]]; then
    python3 scripts/web/subset-font.py "$font" "$subset" "$native"/qxgameinfo_*.plist
fi
# The game asks for the font by its file name; the browser reads the format from the bytes.
cp -p "$subset" "$resources.new/fonts/font_jbt.ttc"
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
for folder in "$resources" "$later"; do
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
    "-DCUBETUMBLE_WEB_RESOURCES=$PWD/$resources" "-DCUBETUMBLE_WEB_LATER=$PWD/$later"
    "-DCUBETUMBLE_PUGIXML_SOURCE=$PWD/build/web-deps/pugixml/src")
stamp=$web/.configured-with
wanted=$(printf '%s\n' "${settings[@]}")
if [[ ! -f $web/CMakeCache.txt || ! -f $stamp || $(<"$stamp") != "$wanted" ]]; then
    emcmake cmake -S . -B "$web" "${settings[@]}"
    printf '%s\n' "$wanted" >"$stamp"
fi
cmake --build "$web" -j "$(nproc)"

page=$web/page
# The page around the canvas, with the sizes of the files it fetches written in.
python3 scripts/web/write-page.py web/index.html "$page"
# The installed page's icons, drawn by the art generator, and its manifest.
build/release/artgen --app-icons "$page"
cp -p web/manifest.webmanifest "$page/"
# The service worker names its cache after the contents of every file it keeps.
python3 scripts/web/service-worker.py web/service-worker.js "$page"
for file in "$page"/index.html "$page"/cubetumble.{js,wasm,data} "$page"/cubetumble-music.{js,data} \
    "$page"/manifest.webmanifest "$page"/service-worker.js; do
    [[ -f $file.gz && ! $file.gz -ot $file ]] || gzip -9 -k -f -n "$file"
done
echo "web: the page is in $page"
