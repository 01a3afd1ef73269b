/*
 * Draws the button pictograms, each on a 64x64 canvas with y running down. Most functions only
 * join simple shapes into one outline and pass it to iconOf(), which gives them all the same
 * shadow, gradient and bevel. help() differs: it paints a question mark from a text mask and turns
 * to iconOf() only when no mask comes back.
 */
#include "Icons.h"

#include <numbers>

#include "Painter.h"
#include "Palette.h"
#include "TextMask.h"

namespace icons {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Cream on a soft dark shadow, so the icon reads on green and on wood alike.
Image iconOf(const Shape& s) {
    Image img(64, 64);
    Painter p(img);
    // The shadow goes first so that the cream fill covers all but its lower rim.
    p.dropShadow(s, 0, 2.5f, 3, palette::creamShadow);
    p.fill(s, paints::vertical(s.box.y0, s.box.y1, rgb(255, 252, 226), palette::cream));
    p.bevel(s, 3, 0.0f, 0.12f);
    return img;
}

// Ends at x = 31, leaving the right half free for the waves or the cross. The box reaches x = 21
// and the cone starts at 18, so they overlap and no seam shows.
Shape speaker() {
    return shapes::unite(shapes::roundRect(15, 32, 12, 18, 2),
                         shapes::polygon({{18, 25}, {31, 14}, {31, 50}, {18, 39}}));
}

// The shaft runs from cx - 21 to cx + 5 and the head starts at cx + 2, so the two overlap by 3
// pixels.
Shape arrowRight(float cx, float cy) {
    return shapes::unite(shapes::roundRect(cx - 8, cy, 26, 14, 3),
                         shapes::polygon({{cx + 2, cy - 20}, {cx + 22, cy}, {cx + 2, cy + 20}}));
}

}  // namespace

Image moreGame() {
    Shape s = shapes::roundRect(21, 21, 18, 18, 5);
    s = shapes::unite(s, shapes::roundRect(43, 21, 18, 18, 5));
    s = shapes::unite(s, shapes::roundRect(21, 43, 18, 18, 5));
    s = shapes::unite(s, shapes::circle(43, 43, 10));
    return iconOf(s);
}

Image rank() {
    // The three bars differ in height but share a base line: 26 + 30, 36 + 20 and 42 + 14 all give
    // 56.
    Shape s = shapes::roundRectAt(24, 26, 16, 30, 2);
    s = shapes::unite(s, shapes::roundRectAt(7, 36, 16, 20, 2));
    s = shapes::unite(s, shapes::roundRectAt(41, 42, 16, 14, 2));
    s = shapes::unite(s, shapes::star(32, 13, 10, 4.5f, 5));
    return iconOf(s);
}

Image rate() { return iconOf(shapes::offset(shapes::star(32, 34, 26, 11, 5), 1.5f)); }

Image down() {
    Shape shaft = shapes::roundRect(32, 20, 14, 24, 3);
    Shape head = shapes::polygon({{12, 28}, {52, 28}, {32, 48}});
    // The bar spans y 51.5 to 58.5, which leaves a gap of 3.5 below the arrow's tip at 48.
    Shape bar = shapes::roundRect(32, 55, 40, 7, 3.5f);
    return iconOf(shapes::unite(shapes::unite(shaft, head), bar));
}

Image right() { return iconOf(arrowRight(30, 32)); }

// The shadow has no sideways shift and the gradient is vertical, so both survive the flip.
Image left() { return right().mirrored(); }

Image rotate() {
    // From -0.15 pi to 1.35 pi is 1.5 pi, three quarters of a turn; the open quarter makes room
    // for the arrowhead.
    Shape ring = shapes::arc(32, 34, 18, 9, -0.15f * kPi, 1.35f * kPi);
    // Arrowhead at the arc's start, pointing along the clockwise turn.
    Shape head = shapes::polygon({{36, 5}, {54, 18}, {33, 27}});
    return iconOf(shapes::unite(ring, head));
}

Image help() {
    Image img(64, 64);
    Image q = TextMask::render("?", 56, 2);
    // Without a rendered glyph a plain dot is drawn, so the icon is never blank.
    if (q.empty()) return iconOf(shapes::circle(32, 32, 6));
    Painter p(img);
    int dx = 32 - q.width() / 2, dy = 33 - q.height() / 2;
    p.fillMask(q, dx, dy + 2, paints::solid(palette::creamShadow));
    p.fillMask(q, dx, dy, paints::vertical(8, 56, rgb(255, 252, 226), palette::cream));
    return img;
}

Image soundOn() {
    Shape s = speaker();
    // Both waves share a centre on the speaker's edge and the same angles, so they run parallel at
    // radius 10 and 20.
    s = shapes::unite(s, shapes::arc(31, 32, 10, 5, -0.3f * kPi, 0.3f * kPi));
    s = shapes::unite(s, shapes::arc(31, 32, 20, 5, -0.3f * kPi, 0.3f * kPi));
    return iconOf(s);
}

Image soundOff() {
    Shape s = speaker();
    s = shapes::unite(s, shapes::line({39, 24}, {55, 40}, 6));
    s = shapes::unite(s, shapes::line({39, 40}, {55, 24}, 6));
    return iconOf(s);
}

Image home() {
    Shape roof = shapes::offset(shapes::polygon({{32, 8}, {58, 32}, {6, 32}}), 1.5f);
    Shape body = shapes::roundRectAt(14, 28, 36, 28, 3);
    Shape door = shapes::roundRectAt(27, 38, 10, 19, 2);
    Shape chimney = shapes::roundRectAt(43, 10, 7, 14, 1);
    // The door is cut out last, so the button shows through it. It ends at y = 57, one pixel below
    // the walls, so no sliver is left under it.
    return iconOf(shapes::subtract(shapes::unite(shapes::unite(roof, body), chimney), door));
}

}  // namespace icons
