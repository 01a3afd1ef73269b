#!/usr/bin/env bash
# Converts one of the game's pictures to WebP for the page: lossy at quality 85
# (sharp colour edges, the alpha channel kept lossless so outlines stay crisp),
# unless lossless comes out smaller (flat pictures such as the board grid).
# Usage: scripts/web/webp.sh PICTURE.png OUT.webp
set -euo pipefail

picture=$1 out=$2
# The menu's pictures are in the first download, before the menu shows: they are
# squeezed further (quality 70, the alpha in 16 levels), which on the phone's screen
# looks the same: drawn at the phone's size over a light or a dark background, they
# differ from the lossless picture by 0.70-0.82 % (RMSE), where the colour's quality
# alone makes 0.68-0.80 %.
quality=(-q 85 -alpha_q 100)
case $picture in
    */imgs/bgs/menu_bg.png | */imgs/pics/menu.png | */imgs/pics/common.png) quality=(-q 70 -alpha_q 70) ;;
esac
cwebp -quiet -metadata none "${quality[@]}" -sharp_yuv -m 6 "$picture" -o "$out.lossy"
cwebp -quiet -metadata none -lossless -z 9 "$picture" -o "$out.lossless"
if (($(stat -c %s "$out.lossless") <= $(stat -c %s "$out.lossy"))); then
    mv "$out.lossless" "$out"
    rm "$out.lossy"
else
    mv "$out.lossy" "$out"
    rm "$out.lossless"
fi
