/*
 * Builds pictures for checking the art by eye from a catalogue that has already been built.
 * sheet() lays the frames and backgrounds out in rows with labels and adds the blocks under
 * colour-blindness matrices. mockGame() and mockMenu() put frames together into whole screens,
 * mostly through placeCentred(), which turns y-up screen points into y-down pixels and skips
 * missing pictures. write() saves all three results.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "Backgrounds.h"
#include "Blocks.h"
#include "Painter.h"
#include "TextMask.h"

namespace {

constexpr int kSheetW = 1900;

// cx is the middle of the text and top its upper edge. If the text gives an empty mask, the
// picture is left without a label.
void label(Image& img, const std::string& text, float cx, float top, int size = 16) {
    Image mask = TextMask::render(text, size);
    if (mask.empty()) return;
    Painter(img).fillMask(mask, static_cast<int>(cx - mask.width() / 2.0f), static_cast<int>(top),
                          paints::solid(rgb(20, 20, 24)));
}

void checker(Image& img) {
    Painter p(img);
    p.fill(shapes::roundRectAt(0, 0, img.width(), img.height(), 0), rgb(150, 150, 154));
    auto squares = [](float x, float y) {
        // Squares are 12 pixels wide. At (13, 5) the sum is 1 + 0, odd, so the lighter grey is
        // painted; at (30, 5) it is 2 + 0, even, so alpha 0 lets the base grey show.
        bool odd = (static_cast<int>(x) / 12 + static_cast<int>(y) / 12) % 2 != 0;
        return rgb(170, 170, 174, odd ? 1.0f : 0.0f);
    };
    p.fill(shapes::roundRectAt(0, 0, img.width(), img.height(), 0), squares);
}

// The size 16 has to match the default of label(), or the cells would be measured for other text
// than is drawn. The extra 12 pixels keep neighbouring names apart.
int labelWidth(const std::string& text) {
    Image mask = TextMask::render(text, 16);
    return mask.width() + 12;
}

struct Tile {
    std::string name;
    // Points into the catalogue, which must stay alive and unchanged while the tiles are in use.
    const Image* img;
    float scale;
};

// Simulated dichromacy in sRGB, the usual Viénot-style approximations.
const float kDeuteranopia[9] = {0.625f, 0.375f, 0, 0.7f, 0.3f, 0, 0, 0.3f, 0.7f};
// Both matrices are stored row by row, as Image::transformColours() reads them. Each row adds up
// to 1, so greys stay as they are.
const float kProtanopia[9] = {0.567f, 0.433f, 0, 0.558f, 0.442f, 0, 0, 0.242f, 0.758f};

// Places an image centred at (cx, cy) given in screen points with y up.
void placeCentred(Image& screen, const Image* img, float cx, float cyUp, float scaleX = 1) {
    if (!img) return;
    // Only the sign of scaleX counts: below zero flips the picture, and its size is kept.
    Image src = scaleX < 0 ? img->mirrored() : *img;
    // Rounding gives whole pixels, so Image::draw() copies without resampling. On a 1334-high
    // screen, a 100-high picture centred at 95 gets its top at 1334 - 95 - 50 = 1189.
    screen.draw(src, std::round(cx - src.width() / 2.0f),
                std::round(screen.height() - cyUp - src.height() / 2.0f));
}

}  // namespace

// Works in two passes, because the height of the sheet must be known before the image is made: the
// first finds a place for each tile, the second draws.
Image ContactSheet::sheet(const Catalogue& art) {
    std::vector<Tile> tiles;
    for (const Atlas& a : art.atlases())
        for (const auto& [name, img] : a.frames())
            tiles.push_back({a.name() + ": " + name, &img, 1});
    // Backgrounds taller than 700 pixels are shown at half size. The name is what follows the last
    // slash; with no slash, npos + 1 wraps to 0 and the whole path is kept.
    for (const auto& [path, img] : art.backgrounds())
        tiles.push_back({path.substr(path.rfind('/') + 1), &img, img.height() > 700 ? 0.5f : 1.0f});

    // Lay out in rows, left to right, then measure.
    const int gap = 18, labelH = 24;
    // Top-left corner of each cell, in the same order as tiles.
    std::vector<std::pair<int, int>> at;
    int x = gap, y = gap, rowH = 0;
    for (const Tile& t : tiles) {
        int w = static_cast<int>(t.img->width() * t.scale),
            h = static_cast<int>(t.img->height() * t.scale);
        int cellW = std::max(w, labelWidth(t.name));
        // Starts a new row when the cell and its right margin don't fit. At x = 1700 a 190-wide
        // cell needs 1700 + 190 + 18 = 1908, over 1900, so it moves to x = 18 on the next row.
        if (x + cellW + gap > kSheetW) {
            x = gap;
            y += rowH + labelH + gap;
            rowH = 0;
        }
        at.push_back({x, y});
        x += cellW + gap;
        rowH = std::max(rowH, h);
    }
    // y is still the top of the last row, so that row's height and label are added here.
    int stripTop = y + rowH + labelH + gap * 2;
    const int big = 84;
    Image out(kSheetW, stripTop + 3 * (big + labelH + gap) + gap);
    checker(out);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const Tile& t = tiles[i];
        int w = static_cast<int>(t.img->width() * t.scale),
            h = static_cast<int>(t.img->height() * t.scale);
        // Must be worked out exactly as in the layout pass, or pictures and labels would drift
        // from their cells.
        int cellW = std::max(w, labelWidth(t.name));
        float left = at[i].first + (cellW - w) / 2.0f;
        out.draw(*t.img, left, at[i].second, t.scale);
        label(out, t.name, at[i].first + cellW / 2.0f, at[i].second + h + 3);
    }
    const char* rows[3] = {"as drawn", "deuteranopia", "protanopia"};
    const float* matrices[3] = {nullptr, kDeuteranopia, kProtanopia};
    for (int r = 0; r < 3; ++r) {
        // The blocks get an image of their own so that the matrix changes only them and not the
        // checkered ground.
        Image strip(7 * (big + gap), big);
        for (int i = 0; i < 7; ++i) strip.draw(blocks::block(i), i * (big + gap), 0, 2.0f);
        if (matrices[r]) strip.transformColours(matrices[r]);
        int top = stripTop + r * (big + labelH + gap);
        out.draw(strip, gap, top);
        label(out, rows[r], gap + strip.width() + 80, top + big / 2 - 10, 20);
    }
    return out;
}

// Returns early with just the background, if there is one, when the grid or the board frame is
// missing, since the rest is placed around them.
Image ContactSheet::mockGame(const Catalogue& art) {
    const float W = 750, H = 1334;
    Image s(750, 1334);
    if (const Image* bg = art.background("imgs/bgs/game_bg.png")) s.draw(*bg, 0, 0);
    const Image* grid = art.background("imgs/bgs/game_grid.png");
    const Image* frame = art.background("imgs/bgs/game_board_bg.png");
    if (!grid || !frame) return s;
    // The grid hangs from the top of the screen, so this is its lower edge measured upwards from
    // the bottom.
    float boardBottomUp = H - grid->height();
    s.draw(*grid, 0, 0);
    // A few settled cells and a falling piece, placed by the board's formula.
    const char* rows[] = {"3366004.11", "335.0044.1", "22..55..60", "2........0"};
    // Row 0 is the bottom row, and yUp is the lower edge of the cell; taking off another 42 gives
    // the top edge that draw() wants. Column 7 starts at 7 * 42 + 46 = 340.
    auto put = [&](int colour, int c, int r, float opacity) {
        float x = c * 42 + 46, yUp = boardBottomUp + r * 42 + 86;
        s.draw(blocks::block(colour), x, H - yUp - 42, 1, opacity);
    };
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 10; ++c)
            if (rows[r][c] != '.') put(rows[r][c] - '0', c, r, 1);
    for (int r = 0; r < 4; ++r) put(1, 7, r, 0.35f);
    for (int r = 14; r < 18; ++r) put(1, 7, r, 1);
    for (int c = 0; c < 10; ++c) put(c % 7, c, 22, 1);  // top row, to see it meets the frame
    // Drawn after the cells so that the frame lies over them where they meet.
    s.draw(*frame, 0, 0);
    placeCentred(s, art.frame("score_next_bg.png"), 0.84f * W, 0.70f * H);
    // Needed for its height: the score box is centred 77% of the way up the panel, counted from
    // the panel's lower edge.
    const Image* panel = art.frame("score_next_bg.png");
    if (panel)
        placeCentred(s, art.frame("score_bg.png"), 0.84f * W,
                     0.70f * H - panel->height() / 2.0f + 0.77f * panel->height());
    placeCentred(s, art.frame("level_score.png"), 0.84f * W, 0.43f * H);
    placeCentred(s, art.frame("level_score.png"), 0.84f * W, 0.27f * H);
    placeCentred(s, art.frame("btn_pause_nor.png"), 0.88f * W, 0.95f * H);
    const char* icons[4] = {"icon_left.png", "icon_right.png", "icon_rotate.png", "icon_down.png"};
    const float xs[4] = {0.12f, 0.375f, 0.63f, 0.88f};
    // The second button uses the pressed picture, so both states can be seen side by side.
    for (int i = 0; i < 4; ++i) {
        placeCentred(s, art.frame(i == 1 ? "btn_square_dow.png" : "btn_square_nor.png"), xs[i] * W,
                     0.08f * H);
        placeCentred(s, art.frame(icons[i]), xs[i] * W, 0.08f * H);
    }
    // The row-clear light and a spark over the bottom row.
    placeCentred(s, art.frame("special_light.png"), 256, boardBottomUp + 86 + 21);
    // Uses the offsets of put() plus half a cell: 46 + 9 * 42 + 21 = 445 is the middle of the last
    // column. The light's 256 is 46 + 5 * 42, the middle of the ten columns.
    placeCentred(s, art.frame("spark_2.png"), 46 + 9 * 42 + 21, boardBottomUp + 86 + 21);
    return s;
}

// Returns a double-width picture: the plain menu on the left, the same menu dimmed under a pop-up
// on the right.
Image ContactSheet::mockMenu(const Catalogue& art) {
    const float W = 750, H = 1334;
    Image s(750, 1334);
    if (const Image* bg = art.background("imgs/bgs/menu_bg.png")) s.draw(*bg, 0, 0);
    placeCentred(s, art.frame("menu_title_en.png"), 0.5f * W, 0.78f * H);
    placeCentred(s, art.frame("btn_play_nor.png"), 0.5f * W, 0.54f * H);
    if (const Image* bar = art.frame("bottom_menu_bg.png"))
        s.draw(*bar, W / 2 - bar->width() / 2.0f, H - bar->height());
    const char* icons[4] = {"icon_sound_on.png", "icon_help.png", "icon_more_game.png",
                            "icon_rate.png"};
    for (int i = 0; i < 4; ++i) {
        float x = W * (0.16f + 0.227f * i);
        placeCentred(s, art.frame("btn_circle_green.png"), x, 95);
        placeCentred(s, art.frame(icons[i]), x, 102);
    }
    // A pop-up over it: the mode choice panel with its board and dividers.
    Image dim(750, 1334);
    Painter(dim).fill(shapes::roundRectAt(0, 0, W, H, 0), rgb(0, 0, 0, 140 / 255.0f));
    // A copy, so that s stays undimmed for the left half.
    Image withPanel = s;
    withPanel.draw(dim, 0, 0);
    const Image* panel = art.background("imgs/bgs/common_panel.png");
    const Image* board = art.background("imgs/bgs/common_board.png");
    if (panel && board) {
        // Lower edge of the panel in y-up points; the board and the close button are placed as
        // shares of the panel's height above it.
        float pb = H / 2 - panel->height() / 2.0f;
        placeCentred(withPanel, panel, W / 2, H / 2);
        float bcy = pb + 0.45f * panel->height();
        placeCentred(withPanel, board, W / 2, bcy);
        float bb = bcy - board->height() / 2.0f;
        // The dividers sit at 0.75, 0.55, 0.35 and 0.15 of the board's height, from the top one
        // down.
        for (int i = 0; i < 4; ++i)
            placeCentred(withPanel, art.frame("split_line.png"), W / 2,
                         bb + board->height() * (0.75f - 0.2f * i));
        placeCentred(withPanel, art.frame("btn_close_nor.png"),
                     W / 2 - panel->width() / 2.0f + 0.96f * panel->width(),
                     pb + 0.98f * panel->height());
    }
    Image both(1500, 1334);
    both.draw(s, 0, 0);
    both.draw(withPanel, 750, 0);
    return both;
}

// For out/sheet.png the mock screens become out/sheet_game.png and out/sheet_menu.png. Each save
// runs even if an earlier one failed.
bool ContactSheet::write(const Catalogue& art, const std::string& path) {
    std::filesystem::path p(path);
    std::string stem = (p.parent_path() / p.stem()).string();
    bool ok = sheet(art).savePng(path);
    ok = mockGame(art).savePng(stem + "_game.png") && ok;
    ok = mockMenu(art).savePng(stem + "_menu.png") && ok;
    return ok;
}
