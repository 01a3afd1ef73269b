/*
 * Composes each picture on a fresh transparent Image and returns it by value. Layers go on back to
 * front, so shadows come first and nails last, over the wood. sign builds the wooden base that
 * several pictures share, and its callers work out the face inside the rim by hand, so a change to
 * its margins must be carried into their numbers.
 */
#include "Panels.h"

#include <cmath>

#include "Painter.h"
#include "Palette.h"
#include "Wood.h"

namespace panels {
namespace {

// A darker band across the top of a panel's face, where its title sits.
void titleBand(Image& img, const Shape& face, float y0, float y1) {
    Painter p(img);
    // Intersecting with the face trims the band to the rounded top corners.
    Shape band = shapes::intersect(
        face, shapes::roundRectAt(face.box.x0, y0, face.box.x1 - face.box.x0, y1 - y0, 0));
    p.fill(band, paints::vertical(y0, y1, rgb(96, 52, 22, 0.55f), rgb(110, 60, 26, 0.4f)));
    // A dark two-pixel line below the band and a light one two pixels lower read together as a
    // groove.
    Shape edge = shapes::intersect(
        face, shapes::roundRectAt(face.box.x0, y1, face.box.x1 - face.box.x0, 2, 0));
    p.fill(edge, rgb(60, 30, 10, 0.55f));
    p.fill(shapes::translate(edge, 0, 2), rgb(255, 230, 180, 0.3f));
}

// Small brass nails near the corners of a face.
void nails(Image& img, float x0, float y0, float x1, float y1) {
    Painter p(img);
    for (Vec2 c : {Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x0, y1}, Vec2{x1, y1}}) {
        Shape n = shapes::circle(c.x, c.y, 4.5f);
        p.dropShadow(n, 0.5f, 1.5f, 2, rgb(40, 20, 5, 0.5f));
        p.fill(n, paints::radial({c.x - 1.5f, c.y - 1.5f}, 6,
                                 {{0.0f, rgb(255, 236, 160)}, {1.0f, rgb(150, 104, 40)}}));
    }
}

Shape face(float x, float y, float w, float h, float r) {
    return shapes::roundRectAt(x, y, w, h, r);
}

// A complete wooden sign: rim, grain, nails.
Image sign(int w, int h, unsigned seed, float radius, float rim, float plank = 0) {
    Image img(w, h);
    // Leaves 3 pixels at each side, 2 above and 6 below; the extra room is for the shadow, which
    // is shifted down by 4.
    Shape outer = face(3, 2, w - 6, h - 8, radius);
    Painter(img).dropShadow(outer, 0, 4, 6, rgb(30, 12, 2, 0.5f));
    wood::panel(img, outer, seed, wood::brown(), rim, true, plank);
    return img;
}

}  // namespace

Image scoreNext() {
    const int w = 220, h = 330;
    Image img = sign(w, h, 11, 22, 6);
    // The sign's outline inset by its rim of 6: 3 + 6 = 9, 2 + 6 = 8, and radius 22 - 6 = 16.
    Shape f = face(9, 8, w - 18, h - 20, 16);
    titleBand(img, f, 8, 0.155f * h);
    wood::recess(img, face(18, 0.47f * h, w - 36, 0.46f * h, 14));
    nails(img, 18, 17, w - 18, 17);
    return img;
}

Image scoreBg() {
    Image img(190, 60);
    wood::recess(img, face(3, 3, 184, 52, 16));
    return img;
}

Image levelScore() {
    const int w = 220, h = 130;
    Image img = sign(w, h, 12, 20, 6);
    Shape f = face(9, 8, w - 18, h - 20, 14);
    titleBand(img, f, 8, 0.36f * h);
    wood::recess(img, face(20, 0.43f * h, w - 40, 0.4f * h, 14));
    return img;
}

Image scoreBorder() {
    const int w = 360, h = 110;
    Image img(w, h);
    Painter p(img);
    Shape outer = face(3, 3, w - 6, h - 9, 26);
    p.dropShadow(outer, 0, 3, 5, rgb(30, 12, 2, 0.45f));
    p.fill(outer, palette::woodRim);
    Shape gold = shapes::offset(outer, -3);
    // A negative offset keeps the padded box of outer, so the gradient runs from y = 1 to 106,
    // slightly beyond the gold itself.
    p.fill(gold, paints::vertical(gold.box.y0, gold.box.y1, rgb(255, 220, 120), rgb(196, 130, 40)));
    p.bevel(gold, 5, 0.5f, 0.35f);
    wood::recess(img, shapes::offset(outer, -11));
    return img;
}

Image splitLine() {
    const int w = 460, h = 6;
    Image img(w, h);
    Painter p(img);
    auto ends = [w](Rgba c) {
        return [c, w](float x, float) {
            // u is 0 at the middle and 1 at either end; with w = 460 the fade starts 161 pixels
            // from the middle.
            float u = std::fabs(x - w / 2.0f) / (w / 2.0f);
            return withAlpha(c, c.a * (1 - smoothstep(0.7f, 1.0f, u)));
        };
    };
    p.fill(shapes::roundRectAt(0, 0.5f, w, 3, 1.5f), ends(rgb(110, 62, 28, 0.9f)));
    p.fill(shapes::roundRectAt(0, 3.5f, w, 2, 1), ends(rgb(255, 240, 200, 0.7f)));
    return img;
}

Image bottomMenuBar() {
    const int w = 750, h = 190;
    Image img(w, h);
    Painter p(img);
    // The sides and bottom run past the image, so the top edge is the one that shows; that is why
    // the shadow is shifted up.
    Shape bar = face(-20, 14, w + 40, h + 20, 30);
    p.dropShadow(bar, 0, -5, 12, rgb(30, 12, 2, 0.45f));
    wood::panel(img, bar, 21, wood::brown(), 6, true, 58);
    nails(img, 28, 36, w - 28, 36);
    return img;
}

Image helpTop() {
    const int w = 750, h = 120;
    Image img(w, h);
    Painter p(img);
    // Here the bottom edge shows, at y = 112, leaving 8 rows for a shadow shifted down.
    Shape bar = face(-20, -30, w + 40, h + 22, 28);
    p.dropShadow(bar, 0, 5, 8, rgb(30, 12, 2, 0.5f));
    wood::panel(img, bar, 31, wood::brown(), 6, true, 0);
    nails(img, 28, h - 30, w - 28, h - 30);
    return img;
}

Image helpBottom() {
    const int w = 750, h = 160;
    Image img(w, h);
    Painter p(img);
    Shape bar = face(-20, 12, w + 40, h + 20, 28);
    p.dropShadow(bar, 0, -5, 10, rgb(30, 12, 2, 0.45f));
    wood::panel(img, bar, 32, wood::brown(), 6, true, 0);
    nails(img, 28, 34, w - 28, 34);
    return img;
}

Image commonPanel() {
    const int w = 620, h = 760;
    Image img = sign(w, h, 41, 34, 8, 96);
    Shape f = face(11, 10, w - 22, h - 26, 26);
    titleBand(img, f, 10, 0.135f * h);
    // The upper nails sit at y = 102.6 + 18 = 120.6, below the title band.
    nails(img, 26, 0.135f * h + 18, w - 24, h - 34);
    return img;
}

Image commonBoard() {
    const int w = 540, h = 520;
    Image img(w, h);
    Painter p(img);
    Shape outer = face(2, 2, w - 4, h - 6, 24);
    // The rim painted next hides this copy except for a light strip along its lower edge.
    p.fill(shapes::translate(outer, 0, 2), rgb(255, 230, 180, 0.4f));
    p.fill(outer, rgb(110, 62, 28));
    Shape inner = shapes::offset(outer, -4);
    wood::fillGrain(img, inner, 51, wood::pale(), true, 0);
    p.innerShadow(inner, 16, rgb(90, 50, 20, 0.45f));
    return img;
}

Image playConfirm() {
    const int w = 600, h = 460;
    Image img = sign(w, h, 61, 32, 8, 86);
    nails(img, 26, 26, w - 26, h - 34);
    return img;
}

}  // namespace panels
