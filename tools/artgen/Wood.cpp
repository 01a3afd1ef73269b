/*
 * Paints wooden surfaces straight into an Image as layers of fills, where later layers cover or
 * tint the earlier ones, so the order of calls decides the look. panel lays the rim, lets
 * fillGrain cover a smaller inner shape, then adds bevel and groove on top. recess uses fixed
 * colours instead of a Tone.
 */
#include "Wood.h"

#include <cmath>

#include "Painter.h"
#include "Palette.h"

namespace wood {

Tone brown() { return {palette::woodLight, palette::woodDark}; }
Tone pale() { return {palette::boardLight, palette::boardDark}; }

void fillGrain(Image& img, const Shape& s, unsigned seed, Tone tone, bool horizontal, float plank) {
    Painter p(img);
    p.fill(s, paints::wood(seed, tone.light, tone.dark, horizontal));
    if (plank <= 0) return;
    // Seams between planks: a dark groove with a lit lip under it.
    float from = horizontal ? s.box.y0 : s.box.x0;
    float to = horizontal ? s.box.y1 : s.box.x1;
    // Stops short of the far edge so that no sliver of a plank is left: over 100 pixels with
    // planks of 30, seams fall at 30 and 60, since 90 is past 88.
    for (float at = from + plank; at < to - plank * 0.4f; at += plank) {
        Shape seam = horizontal
                         ? shapes::roundRectAt(s.box.x0 - 4, at, s.box.x1 - s.box.x0 + 8, 2, 0)
                         : shapes::roundRectAt(at, s.box.y0 - 4, 2, s.box.y1 - s.box.y0 + 8, 0);
        Shape lip = shapes::translate(seam, horizontal ? 0 : 2, horizontal ? 2 : 0);
        // Seams reach 4 pixels past the bounding box, and the intersection trims them to the real
        // outline.
        p.fill(shapes::intersect(seam, s), withAlpha(shade(tone.dark, -0.55f), 0.8f));
        p.fill(shapes::intersect(lip, s), rgb(255, 230, 180, 0.25f));
    }
}

void panel(Image& img, const Shape& outer, unsigned seed, Tone tone, float rimWidth,
           bool horizontal, float plank) {
    Painter p(img);
    p.fill(outer, palette::woodRim);
    p.bevel(outer, rimWidth * 0.8f, 0.35f, 0.35f);
    Shape inner = shapes::offset(outer, -rimWidth);
    fillGrain(img, inner, seed, tone, horizontal, plank);
    p.bevel(inner, 7, 0.4f, 0.3f);
    // A groove a little inside the edge, as on a carved board.
    Shape groove = shapes::outline(shapes::offset(inner, -9), 2.0f);
    p.fill(groove, rgb(70, 36, 14, 0.35f));
    p.fill(shapes::translate(groove, 0, 1.5f), rgb(255, 235, 190, 0.18f));
}

void recess(Image& img, const Shape& s) {
    Painter p(img);
    p.fill(shapes::translate(s, 0, 2), rgb(255, 230, 180, 0.35f));  // lit lower lip
    p.fill(s, paints::vertical(s.box.y0, s.box.y1, rgb(70, 36, 16), rgb(104, 60, 28)));
    p.innerShadow(s, 10, rgb(30, 14, 4, 0.7f));
}

}  // namespace wood
