/*
 * Paints each picture back to front on a canvas of its own, so the order of the calls is the order
 * of the layers. The two screens end with vignette(), which therefore darkens everything drawn
 * before it. grid() and boardFrame() build the same cell area from the shared board constants and
 * must keep agreeing on it, since the frame's opening has to fall on the wells.
 */
#include "Backgrounds.h"

#include <cmath>

#include "Blocks.h"
#include "Painter.h"
#include "Palette.h"
#include "Wood.h"

namespace backgrounds {
namespace {

constexpr int kScreenW = 750, kScreenH = 1334;

Shape wholeImage(int w, int h) { return shapes::roundRectAt(0, 0, w, h, 0); }

// A band under a wavy top edge y = top(x), good enough as a distance for gentle hills.
Shape hill(std::function<float(float)> top, int w, int h) {
    // Negative below the edge, which is inside, because y grows downwards. The value is the
    // vertical gap, not the true distance; with a steepest slope of 34 * 0.009 = 0.31 in this file
    // it is at most about 5 % too large.
    auto d = [top](float x, float y) { return top(x) - y; };
    return {d, {0, 0, static_cast<float>(w), static_cast<float>(h)}};
}

void vignette(Image& img, float strength) {
    Painter p(img);
    float cx = img.width() / 2.0f, cy = img.height() / 2.0f;
    // Half the diagonal, so full strength is reached exactly in the corners. On a 750 x 1334
    // screen r is about 765 and the clear part ends at 459, so the middle of the left and right
    // edges, 375 away, stays untouched.
    float r = std::hypot(cx, cy);
    p.fill(wholeImage(img.width(), img.height()),
           paints::radial({cx, cy}, r,
                          {{0.0f, rgb(40, 16, 4, 0)},
                           {0.6f, rgb(40, 16, 4, 0)},
                           {1.0f, rgb(40, 16, 4, strength)}}));
}

}  // namespace

Image menu() {
    Image img(kScreenW, kScreenH);
    Painter p(img);
    Shape all = wholeImage(kScreenW, kScreenH);
    p.fill(all, paints::linear({0, 0}, {0, kScreenH},
                               {{0.0f, rgb(255, 200, 120)},
                                {0.45f, rgb(255, 232, 172)},
                                {1.0f, rgb(246, 184, 104)}}));
    // Sun rays turning around a point behind the title.
    const Vec2 sun{375, 430};
    // A whole number of waves, 14 per turn, lets the pattern meet itself where atan2 jumps from pi
    // to -pi; a fractional count would leave a seam to the left of the sun. smoothstep narrows the
    // wave into rays with short soft edges, and the fade drops to about 37 % at 700 pixels.
    auto rays = [sun](float x, float y) {
        float a = std::atan2(y - sun.y, x - sun.x);
        float band = std::sin(a * 14) * 0.5f + 0.5f;
        float fade = std::exp(-std::hypot(x - sun.x, y - sun.y) / 700);
        return rgb(255, 252, 230, smoothstep(0.45f, 0.55f, band) * 0.22f * fade);
    };
    p.fill(all, rays);
    p.fill(all, paints::radial(sun, 460,
                               {{0.0f, rgb(255, 255, 235, 0.6f)}, {1.0f, rgb(255, 255, 235, 0)}}));
    // Rolling hills behind the bottom bar.
    p.fill(
        hill([](float x) { return 1020 + 34 * std::sin(x * 0.009f + 1.2f); }, kScreenW, kScreenH),
        paints::vertical(980, 1334, rgb(170, 206, 96), rgb(120, 168, 66)));
    // The nearer hill is painted second so that it overlaps the farther one. Each gradient starts
    // just above its hill's highest point: here 1090 - 26 = 1064 against 1060.
    p.fill(
        hill([](float x) { return 1090 + 26 * std::sin(x * 0.013f + 4.0f); }, kScreenW, kScreenH),
        paints::vertical(1060, 1334, rgb(128, 186, 70), rgb(86, 140, 44)));
    // A few blocks tumbling down the sky, faint so the buttons stay in front.
    struct Falling {
        int colour;
        float x, y, scale;
    };
    static const Falling kFalling[] = {
        {0, 40, 70, 1.3f},  {3, 610, 40, 1.1f},  {6, 120, 330, 0.9f}, {2, 640, 300, 1.4f},
        {4, 28, 560, 1.2f}, {1, 660, 620, 1.0f}, {5, 90, 850, 1.1f},  {6, 600, 880, 1.3f},
        {2, 250, 40, 0.8f}, {0, 470, 120, 0.9f}, {5, 560, 470, 0.8f}, {3, 150, 690, 0.8f},
    };
    for (const Falling& f : kFalling) img.draw(blocks::block(f.colour), f.x, f.y, f.scale, 0.35f);
    vignette(img, 0.3f);
    return img;
}

Image game() {
    Image img(kScreenW, kScreenH);
    Painter p(img);
    wood::Tone wall{rgb(150, 92, 48), rgb(116, 68, 34)};
    wood::fillGrain(img, wholeImage(kScreenW, kScreenH), 5, wall, false, 94);
    // The shelf the control buttons stand on.
    Shape shelf = shapes::roundRectAt(-10, kBoardH + 12, kScreenW + 20, 400, 0);
    p.dropShadow(shelf, 0, -6, 14, rgb(30, 12, 2, 0.5f));
    wood::fillGrain(img, shelf, 6, wood::brown(), true, 0);
    p.bevel(shelf, 10, 0.4f, 0.2f);
    vignette(img, 0.45f);
    return img;
}

Image grid() {
    Image img(kBoardW, kBoardH);
    Painter p(img);
    p.fill(wholeImage(kBoardW, kBoardH), rgb(44, 26, 16));
    // The window is measured from the bottom but rows are drawn from the top: 1138 - 86 - 23 * 42
    // = 86, so the first row starts at y = 86 and the last ends at 1052.
    const float top = kBoardH - kWindowBottom - kRows * 42.0f;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            float x = kWindowX + c * 42.0f, y = top + r * 42.0f;
            Shape well = shapes::roundRectAt(x + 2, y + 2, 38, 38, 6);
            // This copy, one pixel lower, goes first; the well then covers all but a thin light
            // line along its bottom edge.
            p.fill(shapes::translate(well, 0, 1), rgb(120, 80, 50, 0.35f));
            p.fill(well, paints::vertical(y, y + 42, rgb(58, 36, 22), rgb(72, 46, 28)));
            p.innerShadow(well, 7, rgb(20, 10, 4, 0.55f));
        }
    }
    return img;
}

Image boardFrame() {
    Image img(kBoardW, kBoardH);
    Painter p(img);
    const float wx0 = kWindowX, wx1 = kWindowX + kCols * 42.0f;
    const float wy1 = kBoardH - kWindowBottom, wy0 = wy1 - kRows * 42.0f;
    const float W = kBoardW, H = kBoardH;
    Shape outer = shapes::roundRectAt(0, 0, W, H, 18);
    Shape window = shapes::roundRectAt(wx0, wy0, wx1 - wx0, wy1 - wy0, 0);
    // The boards, seams, lip and bead are all clipped to this shape, which keeps them off the
    // cells. The opening spans x 46 to 466 and y 86 to 1052.
    Shape frame = shapes::subtract(outer, window);
    // Four mitred boards, the grain running along each.
    Shape topBoard = shapes::polygon({{0, 0}, {W, 0}, {wx1, wy0}, {wx0, wy0}});
    Shape bottomBoard = shapes::polygon({{0, H}, {wx0, wy1}, {wx1, wy1}, {W, H}});
    Shape leftBoard = shapes::polygon({{0, 0}, {wx0, wy0}, {wx0, wy1}, {0, H}});
    Shape rightBoard = shapes::polygon({{W, 0}, {W, H}, {wx1, wy1}, {wx1, wy0}});
    wood::Tone tone = wood::brown();
    wood::fillGrain(img, shapes::intersect(frame, topBoard), 91, tone, true);
    wood::fillGrain(img, shapes::intersect(frame, bottomBoard), 92, tone, true);
    wood::fillGrain(img, shapes::intersect(frame, leftBoard), 93, tone, false);
    wood::fillGrain(img, shapes::intersect(frame, rightBoard), 94, tone, false);
    // Each seam joins an outer corner to the window corner on the same side, such as (0, 0) to
    // (46, 86), and covers the line where two grain directions meet. The comparison with 0 is
    // exact because the corners are given as literal zeros.
    for (Vec2 a : {Vec2{0, 0}, Vec2{W, 0}, Vec2{0, H}, Vec2{W, H}}) {
        Vec2 b{a.x == 0 ? wx0 : wx1, a.y == 0 ? wy0 : wy1};
        p.fill(shapes::intersect(shapes::line(a, b, 1.6f), frame), rgb(60, 30, 10, 0.6f));
    }
    p.fill(shapes::intersect(shapes::outline(outer, 6), outer), palette::woodRim);
    p.bevel(shapes::offset(outer, -3), 9, 0.4f, 0.35f);
    // A dark lip and a gilt bead around the opening, framing the cells.
    Shape lip = shapes::intersect(shapes::offset(window, 8), frame);
    p.fill(lip, rgb(64, 34, 14));
    Shape bead = shapes::intersect(shapes::outline(shapes::offset(window, 6), 3), frame);
    p.fill(bead, paints::vertical(0, H, rgb(240, 196, 110), rgb(190, 132, 56)));
    p.bevel(frame, 5, 0.3f, 0.45f);
    // Brass nails in the corners and along the top board.
    for (Vec2 c : {Vec2{23, 26}, Vec2{W - 23, 26}, Vec2{23, H - 26}, Vec2{W - 23, H - 26},
                   Vec2{W / 2, 26}, Vec2{W / 2, H - 26}}) {
        Shape n = shapes::circle(c.x, c.y, 6);
        p.dropShadow(n, 0.5f, 2, 3, rgb(30, 12, 2, 0.55f));
        // The bright centre sits 2 pixels up and left of the nail's middle, so the far lower right
        // edge reaches the darkest tone.
        p.fill(n, paints::radial({c.x - 2, c.y - 2}, 8,
                                 {{0.0f, rgb(255, 238, 170)}, {1.0f, rgb(140, 96, 36)}}));
    }
    return img;
}

}  // namespace backgrounds
