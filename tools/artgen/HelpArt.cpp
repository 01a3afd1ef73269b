#include "HelpArt.h"

#include <cmath>
#include <string>
#include <vector>

#include "Blocks.h"
#include "Painter.h"
#include "Palette.h"
#include "Wood.h"

namespace help {
namespace {

constexpr int kW = 560, kH = 600;

// A small board of wells: cells of size px, the bottom-left cell's corner at
// (x, bottom) with rows counted upwards, as on the game board.
struct MiniBoard {
    Image& img;
    float x, bottom, cell;
    int cols, rows;

    float left(int c) const { return x + c * cell; }
    float top(int r) const { return bottom - (r + 1) * cell; }
    Vec2 centre(float c, float r) const {
        return {x + (c + 0.5f) * cell, bottom - (r + 0.5f) * cell};
    }

    void drawWells() const {
        Painter p(img);
        Shape frame = shapes::roundRectAt(x - 8, bottom - rows * cell - 8, cols * cell + 16,
                                          rows * cell + 16, 12);
        p.dropShadow(frame, 0, 3, 6, rgb(40, 16, 4, 0.45f));
        p.fill(frame, palette::woodRim);
        p.bevel(frame, 5, 0.35f, 0.3f);
        p.fill(shapes::roundRectAt(x, bottom - rows * cell, cols * cell, rows * cell, 0),
               rgb(44, 26, 16));
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                Shape well =
                    shapes::roundRectAt(left(c) + 1.5f, top(r) + 1.5f, cell - 3, cell - 3, 5);
                p.fill(well, rgb(64, 40, 25));
                p.innerShadow(well, 6, rgb(20, 10, 4, 0.5f));
            }
    }
    void put(int colour, float c, float r, float opacity = 1.0f) const {
        img.draw(blocks::block(colour), left(0) + c * cell, bottom - (r + 1) * cell,
                 cell / blocks::kCell, opacity);
    }
    // Rows given bottom first, one character a column: '0'..'6' a colour, '.' empty.
    void fill(const std::vector<std::string>& rowsBottomUp) const {
        for (std::size_t r = 0; r < rowsBottomUp.size(); ++r)
            for (std::size_t c = 0; c < rowsBottomUp[r].size(); ++c)
                if (rowsBottomUp[r][c] >= '0' && rowsBottomUp[r][c] <= '6')
                    put(rowsBottomUp[r][c] - '0', c, r);
    }
};

Image pictureBase() {
    Image img(kW, kH);
    Painter p(img);
    Shape card = shapes::roundRectAt(4, 4, kW - 8, kH - 12, 28);
    p.dropShadow(card, 0, 4, 8, rgb(40, 16, 4, 0.4f));
    p.fill(card, rgb(120, 70, 32));
    Shape face = shapes::offset(card, -4);
    wood::fillGrain(img, face, 71, wood::pale(), true);
    p.innerShadow(face, 14, rgb(120, 70, 30, 0.35f));
    return img;
}

// A cream arrow from a to b with a dark outline, readable on wood and on blocks.
void arrow(Image& img, Vec2 a, Vec2 b, float width = 12) {
    float dx = b.x - a.x, dy = b.y - a.y;
    float len = std::hypot(dx, dy);
    float ux = dx / len, uy = dy / len;
    float head = width * 1.9f;
    Vec2 base{b.x - ux * head, b.y - uy * head};
    Shape shaft = shapes::line(a, base, width);
    Shape tip = shapes::polygon({{b.x, b.y},
                                 {base.x - uy * head * 0.8f, base.y + ux * head * 0.8f},
                                 {base.x + uy * head * 0.8f, base.y - ux * head * 0.8f}});
    Shape s = shapes::unite(shaft, tip);
    Painter p(img);
    p.dropShadow(s, 0, 3, 4, rgb(40, 16, 4, 0.45f));
    p.fill(shapes::offset(s, 3), rgb(110, 54, 20));
    p.fill(s, paints::vertical(s.box.y0, s.box.y1, rgb(255, 253, 232), palette::cream));
}

void sparkAt(Image& img, Vec2 c, float scale) {
    img.draw(blocks::spark(2), c.x - 21 * scale, c.y - 21 * scale, scale);
}

// Round glow marking the place something happens.
void halo(Image& img, Vec2 c, float r) {
    Painter(img).glow(shapes::circle(c.x, c.y, r * 0.3f), r, rgb(255, 246, 170, 0.55f));
}

// Plain sign (plus or minus) in cream on a dark disc, laid over a cell.
void signOn(Image& img, Vec2 c, float size, bool plus) {
    Painter p(img);
    Shape disc = shapes::circle(c.x, c.y, size * 0.42f);
    p.fill(disc, rgb(90, 40, 14, 0.75f));
    Shape bar = shapes::roundRect(c.x, c.y, size * 0.5f, size * 0.14f, 2);
    if (plus) bar = shapes::unite(bar, shapes::roundRect(c.x, c.y, size * 0.14f, size * 0.5f, 2));
    p.fill(bar, palette::cream);
}

}  // namespace

Image classic() {
    Image img = pictureBase();
    MiniBoard b{img, 70, 560, 42, 10, 12};
    b.drawWells();
    b.fill({"3366004.11", "335.0044.1", "22..55..60", "2........0"});
    // A long piece falls into the gap and the bottom row will clear.
    for (int r = 0; r < 4; ++r) b.put(1, 7, r, 0.3f);
    for (int r = 6; r < 10; ++r) b.put(1, 7, r);
    arrow(img, {b.centre(8.6f, 9).x, b.centre(8.6f, 9).y},
          {b.centre(8.6f, 5).x, b.centre(8.6f, 5).y});
    // The piece on the way in turns.
    b.put(5, 2, 9);
    b.put(5, 3, 9);
    b.put(5, 4, 9);
    b.put(5, 3, 10);
    Painter p(img);
    Vec2 c = b.centre(3, 9.6f);
    Shape turn = shapes::arc(c.x, c.y, 78, 9, -2.6f, -0.55f);
    Shape head = shapes::polygon({{c.x + 78 * 0.85f + 14, c.y - 78 * 0.52f - 6},
                                  {c.x + 78 * 0.85f - 6, c.y - 78 * 0.52f + 18},
                                  {c.x + 78 * 0.85f - 16, c.y - 78 * 0.52f - 14}});
    Shape rot = shapes::unite(turn, head);
    p.fill(shapes::offset(rot, 3), rgb(110, 54, 20));
    p.fill(rot, palette::cream);
    halo(img, b.centre(9, 0), 40);
    sparkAt(img, b.centre(9.3f, 0.2f), 1.4f);
    return img;
}

Image rising() {
    Image img = pictureBase();
    MiniBoard b{img, 70, 560, 42, 10, 12};
    b.drawWells();
    b.fill({"0.41326.5", "36.0215.4", "..22..5...", "...2......"});
    // The bottom rows are rubble pushed in from below: dim them a little.
    Painter p(img);
    p.fill(shapes::roundRectAt(b.x, b.top(1), 420, 84, 0), rgb(60, 40, 30, 0.25f));
    for (float side : {-35.0f, 455.0f}) {
        arrow(img, {b.x + side, b.bottom - 4}, {b.x + side, b.top(3)}, 12);
    }
    b.put(4, 4, 9);
    b.put(4, 5, 9);
    b.put(4, 5, 10);
    b.put(4, 6, 10);
    arrow(img, b.centre(7.5f, 10), b.centre(7.5f, 7), 10);
    return img;
}

Image shifting() {
    Image img = pictureBase();
    MiniBoard b{img, 70, 540, 42, 10, 11};
    b.drawWells();
    b.fill({"51.33.0266", "5.143..26.", "..1.4...2.", "..11......"});
    // Each row turns one column left after a lock; the leftmost cell comes in on the right.
    for (int r = 0; r < 3; ++r)
        arrow(img, {b.x - 8, b.centre(0, r).y}, {b.x - 58, b.centre(0, r).y}, 9);
    Painter p(img);
    float y = b.bottom + 22;
    Shape loop =
        shapes::unite(shapes::line({b.centre(0, 0).x, b.bottom + 2}, {b.centre(0, 0).x, y}, 8),
                      shapes::line({b.centre(0, 0).x, y}, {b.centre(9, 0).x, y}, 8));
    p.fill(shapes::offset(loop, 3), rgb(110, 54, 20));
    p.fill(loop, palette::cream);
    arrow(img, {b.centre(9, 0).x, y + 4}, {b.centre(9, 0).x, b.bottom - 8}, 8);
    b.put(3, 4, 9);
    b.put(3, 5, 9);
    b.put(3, 6, 9);
    b.put(3, 6, 10);
    return img;
}

Image specials() {
    Image img = pictureBase();
    const float cell = 34;
    const float xs[3] = {36, 212, 388};
    const float bottom = 560;
    // 1: the one-cell piece passes through settled cells into the hole below them.
    MiniBoard a{img, xs[0], bottom, cell, 4, 14};
    a.drawWells();
    a.fill({"0.22", "3453", "1313", "0.5."});
    halo(img, a.centre(1, 0), 34);
    a.put(2, 1, 0, 0.35f);
    a.put(2, 1, 11);
    halo(img, a.centre(1, 11), 30);
    arrow(img, a.centre(1, 10.3f), a.centre(1, 0.4f), 9);
    // 2: the plus piece adds a cell on top of its column.
    MiniBoard p{img, xs[1], bottom, cell, 4, 14};
    p.drawWells();
    p.fill({"1105", "4.03", "..6."});
    p.put(6, 1, 11);
    signOn(img, p.centre(1, 11), cell, true);
    p.put(6, 1, 1, 0.5f);
    halo(img, p.centre(1, 1), 30);
    signOn(img, p.centre(1, 1), cell, true);
    arrow(img, p.centre(1, 10.3f), p.centre(1, 2.5f), 9);
    // 3: the minus piece takes away the top cell of its column.
    MiniBoard m{img, xs[2], bottom, cell, 4, 14};
    m.drawWells();
    m.fill({"2316", "5041", ".3.4", ".5.."});
    m.put(4, 1, 11);
    signOn(img, m.centre(1, 11), cell, false);
    halo(img, m.centre(1, 3), 34);
    Painter paint(img);
    Vec2 c = m.centre(1, 3);
    Shape x = shapes::unite(shapes::line({c.x - 11, c.y - 11}, {c.x + 11, c.y + 11}, 6),
                            shapes::line({c.x - 11, c.y + 11}, {c.x + 11, c.y - 11}, 6));
    paint.fill(shapes::offset(x, 2.5f), rgb(110, 54, 20));
    paint.fill(x, palette::cream);
    arrow(img, m.centre(1, 10.3f), m.centre(1, 4.5f), 9);
    return img;
}

}  // namespace help
