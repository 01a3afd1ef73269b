#include "AppIcon.h"

#include "Blocks.h"
#include "Painter.h"
#include "Wood.h"

namespace appicon {
namespace {

constexpr int kMaster = 512;

Image master() {
    Image img(kMaster, kMaster);
    Painter p(img);
    // The tile leaves a margin for its shadow, as icon themes expect.
    Shape tile = shapes::roundRect(256, 252, 456, 456, 92);
    p.dropShadow(tile, 0, 8, 12, rgb(40, 18, 4, 0.55f));
    wood::panel(img, tile, 7, wood::brown(), 18, true);
    wood::recess(img, shapes::roundRect(256, 252, 360, 360, 40));
    // A T of four cells, each in its own colour, the way pieces settle on the board.
    constexpr float cell = 120;
    struct Placed {
        float col, row;
        int colour;
    };
    const Placed cells[] = {{0, 1, 0}, {1, 1, 4}, {2, 1, 5}, {1, 0, 6}};
    const float x0 = 256 - 1.5f * cell, y0 = 252 - cell;
    for (const Placed& c : cells) {
        Image block = blocks::block(c.colour, cell);
        img.draw(block, x0 + c.col * cell, y0 + c.row * cell);
    }
    return img;
}

}  // namespace

Image draw(int size) {
    static const Image big = master();
    if (size == kMaster) return big;
    Image img(size, size);
    img.draw(big, 0, 0, static_cast<float>(size) / kMaster);
    return img;
}

bool writeAll(const std::string& dir) {
    bool ok = true;
    for (int size : kSizes)
        ok = draw(size).savePng(dir + "/" + std::to_string(size) + ".png") && ok;
    return ok;
}

}  // namespace appicon
