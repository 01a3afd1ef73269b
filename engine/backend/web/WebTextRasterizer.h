#pragma once
// Text drawn by the page's canvas with the game's font (loaded as a FontFace
// before the game starts, web_text.js): the fill over an outline stroked twice its
// width, as SDL_ttf's outline looks.

#include <map>
#include <string>
#include <utility>

#include "backend/Backend.h"

namespace eng::backend {

class WebTextRasterizer : public TextRasterizer {
public:
    // 0 when the page could not load the font file.
    FontId openFont(const std::string& path, int pixelSize) override;
    FontMetrics metrics(FontId font) override;
    int measureWidth(FontId font, const std::string& utf8) override;
    Image renderLine(FontId font, const std::string& utf8, Color4B fill, int outlineWidth,
                     Color4B outlineColor) override;

private:
    struct Font {
        int face = 0;  // the page's font number
        int pixelSize = 0;
        FontMetrics metrics;
    };
    const Font* find(FontId font) const;

    std::map<std::pair<std::string, int>, FontId> opened_;
    std::map<FontId, Font> fonts_;
};

}  // namespace eng::backend
