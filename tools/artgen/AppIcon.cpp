#include "AppIcon.h"

#include "Blocks.h"
#include "Painter.h"
#include "Wood.h"

namespace appicon {
namespace {

constexpr int kMaster = 512;

// A T of four cells, each in its own colour, the way pieces settle on the board, centred
// on (cx, cy) in a recess a little larger than it.
void drawBlocks(Image& img, float cx, float cy, float cell) {
    wood::recess(img, shapes::roundRect(cx, cy, 3 * cell, 3 * cell, cell / 3));
    struct Placed {
        float col, row;
        int colour;
    };
    const Placed cells[] = {{0, 1, 0}, {1, 1, 4}, {2, 1, 5}, {1, 0, 6}};
    const float x0 = cx - 1.5f * cell, y0 = cy - cell;
    for (const Placed& c : cells) {
        Image block = blocks::block(c.colour, cell);
        img.draw(block, x0 + c.col * cell, y0 + c.row * cell);
    }
}

Image master() {
    Image img(kMaster, kMaster);
    Painter p(img);
    // The tile leaves a margin for its shadow, as icon themes expect.
    Shape tile = shapes::roundRect(256, 252, 456, 456, 92);
    p.dropShadow(tile, 0, 8, 12, rgb(40, 18, 4, 0.55f));
    wood::panel(img, tile, 7, wood::brown(), 18, true);
    drawBlocks(img, 256, 252, 120);
    return img;
}

Image maskableMaster() {
    Image img(kMaster, kMaster);
    wood::fillGrain(img, shapes::roundRectAt(0, 0, kMaster, kMaster, 0), 7, wood::brown(), true,
                    kMaster / 4.0f);
    // The recess's corners reach 0.4 of the width from the centre: inside the safe circle.
    drawBlocks(img, 256, 256, 96);
    return img;
}

Image scaled(const Image& big, int size) {
    if (size == kMaster) return big;
    Image img(size, size);
    img.draw(big, 0, 0, static_cast<float>(size) / kMaster);
    return img;
}

}  // namespace

Image draw(int size) {
    static const Image big = master();
    return scaled(big, size);
}

Image drawMaskable(int size) {
    static const Image big = maskableMaster();
    return scaled(big, size);
}

bool writeAll(const std::string& dir) {
    bool ok = true;
    for (int size : kSizes)
        ok = draw(size).savePng(dir + "/" + std::to_string(size) + ".png") && ok;
    return ok;
}

bool writePageIcons(const std::string& dir) {
    bool ok = true;
    for (int size : {48, 192, 512})
        ok = draw(size).savePng(dir + "/icon-" + std::to_string(size) + ".png") && ok;
    return drawMaskable(512).savePng(dir + "/icon-maskable-512.png") && ok;
}

}  // namespace appicon
