/*
 * Draws each icon straight at its requested size, with the tile, well and piece placed by
 * fractions of that size. icon() lays down the wood, then the sunken well, and drawPiece() sets
 * the blocks on top; write() saves the results.
 */
#include "AppIcons.h"

#include "Blocks.h"
#include "Painter.h"
#include "Palette.h"
#include "Wood.h"

namespace appicons {

namespace {

// Blocks (column, row, colour) settled in a 3 x 3 well, a piece falling into the gap.
struct Cell {
    int column, row, colour;
};
constexpr Cell kPiece[] = {{1, 0, 2}, {2, 0, 2}, {0, 1, 0}, {1, 1, 0},
                           {0, 2, 6}, {1, 2, 6}, {2, 2, 1}};

void drawPiece(Image& img, float left, float top, float span) {
    float cell = span / 3.0f;
    // Blocks come at their default size and are resized here: for the plain 512 pixel icon a cell
    // is about 97.5 pixels, so the scale is about 2.3.
    float scale = cell / blocks::kCell;
    for (const Cell& c : kPiece) {
        img.draw(blocks::block(c.colour), left + c.column * cell, top + c.row * cell, scale);
    }
}

}  // namespace

Image icon(int size, bool maskable) {
    Image img(size, size);
    Painter paint(img);
    float s = static_cast<float>(size);
    if (maskable) {
        wood::fillGrain(img, shapes::roundRectAt(0, 0, s, s, 0), 17, wood::brown(), true, s / 4);
    } else {
        wood::panel(img, shapes::roundRectAt(s * 0.03f, s * 0.03f, s * 0.94f, s * 0.94f, s * 0.18f),
                    17, wood::brown(), s * 0.035f, true, s / 4);
    }
    // The board under the piece, a sunken well, then the piece in it.
    float well = maskable ? s * 0.56f : s * 0.68f;
    float left = (s - well) / 2;
    paint.fill(shapes::roundRectAt(left, left, well, well, well * 0.08f), palette::boardDark);
    paint.innerShadow(shapes::roundRectAt(left, left, well, well, well * 0.08f), well * 0.06f,
                      rgb(88, 48, 22, 0.7f));
    float span = well * 0.84f;
    drawPiece(img, (s - span) / 2, (s - span) / 2, span);
    return img;
}

bool write(const std::string& dir) {
    // The first save that fails ends the chain, so the later icons are not written.
    return icon(48, false).savePng(dir + "/icon-48.png") &&
           icon(192, false).savePng(dir + "/icon-192.png") &&
           icon(512, false).savePng(dir + "/icon-512.png") &&
           icon(512, true).savePng(dir + "/icon-maskable-512.png");
}

}  // namespace appicons
