/*
 * Builds the buttons from a few shared helpers: greenBody() paints a complete body into any shape,
 * flashBody() only a light to lay over one, and cross() the closing mark. Each public function
 * picks the canvas and the shape, then adds its symbol on top of the body. A button's looks share
 * one canvas size and nearly the same shape, so changing the geometry of one means changing its
 * partner.
 */
#include "Buttons.h"

#include "Painter.h"
#include "Palette.h"

namespace buttons {
namespace {

// A green glossy body in the given shape; pressed darkens it and drops the gloss.
void greenBody(Image& img, const Shape& body, bool pressed, float rim = 4) {
    Painter p(img);
    // Bevel, inner shadow and gloss inset follow the body's height, so small and large buttons
    // keep the same proportions; a body 108 high gets a bevel of about 15.
    float h = body.box.y1 - body.box.y0;
    // A pressed body casts its shadow 2 lower instead of 4. Where the caller also moves the body
    // down by 2, the shadow stays in place and the button seems to sink towards it.
    p.dropShadow(body, 0, pressed ? 2.0f : 4.0f, 6, rgb(40, 20, 5, 0.45f));
    p.fill(body, palette::greenRim);
    Shape inner = shapes::offset(body, -rim);
    Rgba top = pressed ? shade(palette::greenTop, -0.22f) : palette::greenTop;
    Rgba bottom = pressed ? shade(palette::greenBottom, -0.2f) : palette::greenBottom;
    p.fill(inner, paints::vertical(inner.box.y0, inner.box.y1, top, bottom));
    p.bevel(inner, h * 0.14f, pressed ? 0.15f : 0.45f, 0.35f);
    if (pressed) {
        p.innerShadow(inner, h * 0.12f, rgb(20, 60, 10, 0.45f));
        return;
    }
    // Light top highlight: the upper half of the body, shrunk, fading downwards.
    Shape gloss = shapes::intersect(
        shapes::offset(inner, -h * 0.07f),
        shapes::roundRectAt(inner.box.x0, inner.box.y0, inner.box.x1 - inner.box.x0,
                            (inner.box.y1 - inner.box.y0) * 0.5f, 0));
    p.fill(gloss, paints::vertical(gloss.box.y0, gloss.box.y1, rgb(255, 255, 230, 0.5f),
                                   rgb(255, 255, 230, 0.08f)));
}

// The flash: a warm light inside the body's shape that brightens what lies under it.
void flashBody(Image& img, const Shape& body) {
    Painter p(img);
    float cx = (body.box.x0 + body.box.x1) / 2, cy = (body.box.y0 + body.box.y1) / 2;
    // The radius is a little more than half the width, so the light has not quite faded at the
    // sides: for a 330 wide pill it is 181.5, and the edge at 165 still has an alpha of about
    // 0.28.
    float r = (body.box.x1 - body.box.x0) * 0.55f;
    p.fill(body,
           paints::radial({cx, cy}, r,
                          {{0.0f, rgb(255, 255, 225, 0.55f)}, {1.0f, rgb(255, 250, 190, 0.25f)}}));
    p.fill(shapes::outline(shapes::offset(body, -3), 4), rgb(255, 255, 220, 0.6f));
}

// The body sits 2 above the middle to leave room for its shadow: at 340 x 100 it spans y 4 to 92,
// with 4 pixels free above and 8 below.
Shape pill(float w, float h) { return shapes::roundRect(w / 2, h / 2 - 2, w - 10, h - 12, h); }

void cross(Image& img, float cx, float cy, float r, float width, Rgba c) {
    Painter p(img);
    // The two strokes are united so that they cast one shadow; drawn one by one, the second would
    // throw its shadow across the first. r is measured along each axis, so r = 11 puts the stroke
    // ends about 15.6 from the centre.
    Shape x = shapes::unite(shapes::line({cx - r, cy - r}, {cx + r, cy + r}, width),
                            shapes::line({cx - r, cy + r}, {cx + r, cy - r}, width));
    p.dropShadow(x, 0, 2, 2, rgb(60, 20, 5, 0.55f));
    p.fill(x, c);
}

}  // namespace

Image longNormal() {
    Image img(340, 100);
    greenBody(img, pill(340, 100), false);
    return img;
}

Image longFlash() {
    Image img(340, 100);
    // The shape must match the one in longNormal(), or the light would spill past the button it is
    // laid over.
    flashBody(img, pill(340, 100));
    return img;
}

Image circleGreen() {
    Image img(120, 120);
    greenBody(img, shapes::circle(60, 58, 54), false);
    return img;
}

Image circleFlash() {
    Image img(120, 120);
    flashBody(img, shapes::circle(60, 58, 54));
    return img;
}

Image squareNormal() {
    Image img(130, 130);
    greenBody(img, shapes::roundRect(65, 63, 118, 118, 28), false, 5);
    return img;
}

Image squarePressed() {
    Image img(130, 130);
    // The centre is 2 lower than in squareNormal(). The shadow's lower end stays put: 63 + 59 + 4
    // and 65 + 59 + 2 both give 126.
    greenBody(img, shapes::roundRect(65, 65, 118, 118, 28), true, 5);
    return img;
}

Image playNormal() {
    Image img(380, 150);
    greenBody(img, shapes::roundRect(190, 72, 366, 134, 67), false, 6);
    return img;
}

Image playPressed() {
    Image img(380, 150);
    greenBody(img, shapes::roundRect(190, 74, 366, 134, 67), true, 6);
    return img;
}

Image close(bool pressed) {
    Image img(80, 80);
    Painter p(img);
    // The body and the cross both take this shift, so the mark stays centred when pressed. The
    // gloss needs none because it is drawn only in the normal look.
    float dy = pressed ? 1.5f : 0.0f;
    Shape body = shapes::circle(40, 38 + dy, 34);
    p.dropShadow(body, 0, pressed ? 2.0f : 3.0f, 5, rgb(40, 15, 5, 0.5f));
    p.fill(body, rgb(110, 34, 20));
    Shape inner = shapes::offset(body, -4);
    Rgba top = pressed ? rgb(190, 66, 44) : rgb(236, 96, 64);
    Rgba bottom = pressed ? rgb(130, 36, 22) : rgb(170, 48, 30);
    p.fill(inner, paints::vertical(inner.box.y0, inner.box.y1, top, bottom));
    p.bevel(inner, 8, pressed ? 0.15f : 0.4f, 0.3f);
    if (!pressed)
        p.fill(shapes::ellipse(40, 24, 19, 9),
               paints::vertical(15, 33, rgb(255, 240, 220, 0.45f), rgb(255, 240, 220, 0.05f)));
    cross(img, 40, 38 + dy, 11, 8, pressed ? shade(palette::cream, -0.1f) : palette::cream);
    return img;
}

Image pause(bool pressed) {
    Image img(90, 90);
    float dy = pressed ? 2.0f : 0.0f;
    greenBody(img, shapes::roundRect(45, 43 + dy, 80, 80, 22), pressed, 4);
    Painter p(img);
    Shape bars = shapes::unite(shapes::roundRect(35, 43 + dy, 11, 34, 4),
                               shapes::roundRect(55, 43 + dy, 11, 34, 4));
    p.dropShadow(bars, 0, 2, 2, rgb(30, 70, 10, 0.6f));
    p.fill(bars, palette::cream);
    return img;
}

Image arrowTab(bool pressed) {
    Image img(80, 120);
    // Flat on the left (it sits on the screen's edge), rounded on the right.
    Shape tab = shapes::roundRect(24, 60, 100, 108, 30);
    // The rectangle spans x -26 to 74, so cutting it at 0 removes nearly all of its rounded left
    // corners. The cut comes before greenBody() so that the rim and bevel follow the straight
    // edge.
    tab = shapes::intersect(tab, shapes::roundRectAt(0, 0, 76, 120, 0));
    greenBody(img, tab, pressed, 4);
    Painter p(img);
    // Only the chevron moves when pressed, and sideways; the tab itself has to stay against the
    // edge.
    float dx = pressed ? 2.0f : 0.0f;
    Shape chevron = shapes::unite(shapes::line({28 + dx, 40}, {48 + dx, 60}, 10),
                                  shapes::line({48 + dx, 60}, {28 + dx, 80}, 10));
    p.dropShadow(chevron, 0, 2, 2, rgb(30, 70, 10, 0.6f));
    p.fill(chevron, palette::cream);
    return img;
}

Image checkboxBox() {
    Image img(64, 64);
    Painter p(img);
    Shape box = shapes::roundRect(32, 31, 52, 52, 10);
    p.dropShadow(box, 0, 2, 3, rgb(60, 30, 10, 0.4f));
    p.fill(box, palette::woodRim);
    Shape inner = shapes::offset(box, -4);
    p.fill(inner, paints::vertical(inner.box.y0, inner.box.y1, rgb(236, 222, 178), palette::cream));
    // The shadow falls inside the edge, which makes the box look hollow rather than raised like
    // the buttons.
    p.innerShadow(inner, 7, rgb(90, 50, 20, 0.45f));
    return img;
}

Image checkboxTick() {
    Image img(64, 64);
    Painter p(img);
    Shape tick =
        shapes::unite(shapes::line({17, 31}, {28, 43}, 10), shapes::line({28, 43}, {50, 14}, 10));
    p.dropShadow(tick, 0, 2, 2, rgb(20, 50, 5, 0.5f));
    // The tick grown by 2 goes first and remains visible as a dark outline. Even with it the mark
    // starts near y = 7, inside the box of checkboxBox(), whose top is at 5.
    p.fill(shapes::offset(tick, 2), palette::greenRim);
    p.fill(tick, paints::vertical(10, 48, palette::greenTop, palette::greenBottom));
    return img;
}

}  // namespace buttons
