#pragma once
// Rasterises lines of text with SDL_ttf, with an optional outline drawn by a
// second handle on the same font (the outline is per-handle state in SDL_ttf).
// A font file is opened once (twice with the outline) whatever the sizes asked:
// the handle is set to the size of each call, which keeps one copy of the face's
// tables in memory (a CJK collection's are megabytes) and skips reopening it.

#include <SDL_ttf.h>

#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include "backend/Backend.h"

namespace eng::backend {

class SdlTextRasterizer : public TextRasterizer {
public:
    ~SdlTextRasterizer() override;

    // One id per (path, size), kept for the life of the rasterizer; 0 when the
    // file cannot be read as a font or the size is not positive.
    FontId openFont(const std::string& path, int pixelSize) override;
    FontMetrics metrics(FontId font) override;
    // Pixels; 0 for an unknown font or an empty string.
    int measureWidth(FontId font, const std::string& utf8) override;
    // Straight RGBA, measureWidth + 2*outline wide and lineSkip + 2*outline high;
    // the fill sits at (outline, outline) over the outline. Empty for font 0.
    Image renderLine(FontId font, const std::string& utf8, Color4B fill, int outlineWidth,
                     Color4B outlineColor) override;
    // Closes every font handle and SDL_ttf; ids stay valid and reopen on use.
    void shutdown();

private:
    struct Font {
        std::string path;
        int size = 0;
    };
    // One file's handles; each is at the size of its last use.
    struct Face {
        TTF_Font* fill = nullptr;
        TTF_Font* outline = nullptr;
        int fillSize = 0;
        int outlineSize = 0;
    };

    bool start();
    TTF_Font* openHandle(const std::string& path, int size);
    // The handle at size, opened when needed; null when the file cannot be used.
    TTF_Font* sized(TTF_Font*& handle, int& handleSize, const std::string& path, int size);
    // The fill handle of font id at its size; null for an unknown or unusable font.
    TTF_Font* fillFor(FontId id);
    TTF_Font* outlineFor(FontId id, int width);

    std::map<std::pair<std::string, int>, FontId> ids_;
    std::unordered_map<FontId, Font> fonts_;
    std::unordered_map<std::string, Face> faces_;  // by path
    FontId lastId_ = 0;
    bool started_ = false;
};

}  // namespace eng::backend
