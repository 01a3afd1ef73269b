#pragma once
// QxLabelUtils: the game's text labels in its one font and house style:
// sized to their text, lines left-aligned, anchored at their centre.

#include <string>

#include "base/Types.h"

namespace eng {
class Label;
}

class QxLabelUtils {
public:
    QxLabelUtils() = delete;

    // The font every label uses, found through the resource search paths.
    static constexpr char fontFile[] = "fonts/font_jbt.ttc";
    static constexpr float defaultFontSize = 32;
    static constexpr eng::Color4B defaultTextColor{255, 255, 255, 255};

    // Each returns a new autoreleased label; whoever adds it to the scene owns it.
    // Size 32, white.
    static eng::Label* createLabel(const std::string& text);
    // fontSize in points, white.
    static eng::Label* createLabelWithFontSize(const std::string& text, float fontSize);
    static eng::Label* createLabelWithFontSizeAndColor(const std::string& text, float fontSize,
                                                       const eng::Color4B& color);
    // An outline of outlineWidth points in outlineColor when the width is 1 or
    // more; none for 0 or less, whatever the colour.
    static eng::Label* createLabelWithSizeColorAndOutline(const std::string& text, float fontSize,
                                                          const eng::Color4B& color,
                                                          int outlineWidth,
                                                          const eng::Color4B& outlineColor);

    // Scales label (not null) down, keeping its proportions, so that it is no wider
    // than width points; a label that fits is left at its size.
    static void fitToWidth(eng::Label* label, float width);
};
