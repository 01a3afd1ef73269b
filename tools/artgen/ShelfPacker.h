#pragma once
// ShelfPacker: places rectangles on shelves of a fixed-width sheet, tallest
// first, with padding between them and around the sheet's edge.

#include <string>
#include <vector>

class ShelfPacker {
public:
    struct Item {
        std::string name;
        int w = 0, h = 0;
        int x = 0, y = 0;  // set by pack(), top-left, y down
    };

    explicit ShelfPacker(int padding) : padding_(padding) {}

    // Places every item (order of the result: tallest first, then by name) and
    // returns them; sheetWidth/sheetHeight receive the sheet size.
    std::vector<Item> pack(std::vector<Item> items, int& sheetWidth, int& sheetHeight) const;

private:
    int chooseWidth(const std::vector<Item>& items) const;

    int padding_;
};
