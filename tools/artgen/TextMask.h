#pragma once
// TextMask: renders a line of text in the game font into a white coverage
// image, through SDL_ttf. Call TextMask::openFont once before rendering.

#include <string>

#include "Image.h"

class TextMask {
public:
    // Remembers the font file; false when it cannot be opened.
    static bool openFont(const std::string& path);
    // Releases every opened size.
    static void closeFonts();
    // The text at size points, grown by outline pixels (0: none); empty when no font.
    static Image render(const std::string& text, int size, int outline = 0);
};
