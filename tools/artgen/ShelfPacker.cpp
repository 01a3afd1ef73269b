/*
 * Fills shelves from left to right, each as high as its first and tallest item, on a sheet whose
 * width is settled before anything is placed.
 */
#include "ShelfPacker.h"

#include <algorithm>
#include <cmath>

int ShelfPacker::chooseWidth(const std::vector<Item>& items) const {
    long area = 0;
    int widest = 0;
    for (const Item& it : items) {
        area += static_cast<long>(it.w + padding_) * (it.h + padding_);
        widest = std::max(widest, it.w + 2 * padding_);
    }
    // A roughly square sheet, in power-of-two widths that GPUs like.
    int side = static_cast<int>(std::sqrt(static_cast<double>(area) * 1.15));
    // An area of 100000 gives side 339 and so, if the widest item fits, a width of 512.
    int width = 256;
    while (width < side || width < widest) width *= 2;
    return width;
}

std::vector<ShelfPacker::Item> ShelfPacker::pack(std::vector<Item> items, int& sheetWidth,
                                                 int& sheetHeight) const {
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        if (a.h != b.h) return a.h > b.h;
        if (a.w != b.w) return a.w > b.w;
        // Breaking ties by name keeps the layout independent of input order when names differ.
        return a.name < b.name;
    });
    sheetWidth = chooseWidth(items);
    int x = padding_, y = padding_, shelfHeight = 0;
    for (Item& it : items) {
        // chooseWidth allows for the widest item plus both margins, so an item at the start of a
        // shelf fits.
        if (x + it.w + padding_ > sheetWidth) {
            y += shelfHeight + padding_;
            x = padding_;
            shelfHeight = 0;
        }
        it.x = x;
        it.y = y;
        x += it.w + padding_;
        shelfHeight = std::max(shelfHeight, it.h);
    }
    sheetHeight = y + shelfHeight + padding_;
    // Rounds up to a multiple of 4: 501 becomes 504.
    sheetHeight = (sheetHeight + 3) / 4 * 4;
    return items;
}
