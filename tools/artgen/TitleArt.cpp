#include "TitleArt.h"

#include <string>
#include <vector>

#include "Blocks.h"
#include "Painter.h"
#include "Palette.h"
#include "TextMask.h"

namespace title {
namespace {

struct Letter {
    Image fill, cream, dark;
    int x = 0, y = 0;  // top-left of the plain glyph
};

constexpr int kBold = 4;  // thickens the font's strokes: chunkier letters
constexpr int kCream = 5;
constexpr int kDark = 11;

std::vector<Letter> layOut(const std::string& word, int size, int w, int h) {
    std::vector<Letter> letters;
    int advance = 0;
    for (char ch : word) {
        std::string s(1, ch);
        Letter l{TextMask::render(s, size, kBold), TextMask::render(s, size, kBold + kCream),
                 TextMask::render(s, size, kBold + kDark), advance, 0};
        if (l.fill.empty()) return {};
        advance += l.fill.width() - 2 * kBold - size / 14;  // letters overlap a little: chunkier
        letters.push_back(std::move(l));
    }
    int left = (w - advance) / 2;
    for (std::size_t i = 0; i < letters.size(); ++i) {
        letters[i].x += left;
        // Letters bounce up and down, as if tumbling.
        static const int kBounce[] = {0, -8, 4, -6, 6, -4, 8, -6, 2, -8};
        letters[i].y = (h - letters[i].fill.height()) / 2 + 12 + kBounce[i % 10];
    }
    return letters;
}

}  // namespace

Image menuTitle() {
    const int w = 620, h = 220;
    Image img(w, h);
    Painter p(img);
    const std::string word = "Cubetumble";
    std::vector<Letter> letters = layOut(word, 112, w, h);
    // Shadow and outline first for every letter, so strokes never cut a neighbour.
    for (const Letter& l : letters)
        p.fillMask(l.dark, l.x - kDark, l.y - kDark + 7, paints::solid(rgb(60, 28, 8, 0.55f)));
    for (const Letter& l : letters)
        p.fillMask(l.dark, l.x - kDark, l.y - kDark, paints::solid(rgb(96, 46, 18)));
    for (const Letter& l : letters)
        p.fillMask(
            l.cream, l.x - kCream, l.y - kCream,
            paints::vertical(l.y, l.y + l.fill.height(), rgb(255, 253, 232), palette::cream));
    for (std::size_t i = 0; i < letters.size(); ++i) {
        const Letter& l = letters[i];
        Rgba c = palette::blocks[(i * 3 + 1) % 7];
        float top = l.y + l.fill.height() * 0.22f, bottom = l.y + l.fill.height() * 0.8f;
        p.fillMask(l.fill, l.x, l.y + 2, paints::solid(shade(c, -0.45f)));
        p.fillMask(l.fill, l.x, l.y,
                   paints::linear({0, top}, {0, bottom},
                                  {{0.0f, shade(c, 0.35f)}, {0.5f, c}, {1.0f, shade(c, -0.2f)}}));
        // Gloss on the upper half of each letter.
        Image gloss = l.fill;
        auto topHalf = [top, bottom](float, float y) {
            float k = 1 - smoothstep(top, (top + bottom) / 2, y);
            return rgb(255, 255, 255, 0.45f * k);
        };
        p.fillMask(gloss, l.x, l.y, topHalf);
    }
    // A little falling piece at the right end and two cells at the left.
    auto cell = [&img](int colour, float x, float y) {
        img.draw(blocks::block(colour), x, y, 0.7f);
    };
    cell(6, 566, 8);
    cell(6, 566, 37);
    cell(6, 537, 37);
    cell(0, 12, 14);
    cell(3, 34, 0);
    return img;
}

}  // namespace title
