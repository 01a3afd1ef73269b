#pragma once
// Label: a block of UTF-8 text in a TrueType font, optionally outlined and
// wrapped at a maximum line width. The text is rasterised into one texture
// whenever something that changes its pixels is set, so drawing costs one
// quad. A font that cannot be found gives a valid label that shows nothing.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "backend/Backend.h"
#include "scene/Node.h"

namespace eng {

class Texture2D;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Label : public Node {
public:
    // fontFile is found through FileUtils; fontSize is in points (rounded to whole
    // pixels). dimensions of 0 size the label to its text; a width wraps the text
    // and a height fixes the box the lines are aligned in.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile,
                                float fontSize, const Size& dimensions = Size(),
                                TextHAlignment hAlign = TextHAlignment::LEFT,
                                TextVAlignment vAlign = TextVAlignment::TOP);
    using Node::init;  // keeps the base init() in view beside the overloads here
    bool init(const std::string& text, const std::string& fontFile, float fontSize,
              const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign);
    ~Label() override;

    // UTF-8 text; "\n" starts a new line.
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontFile(const std::string& fontFile);
    const std::string& getFontFile() const { return fontFile_; }
    void setFontSize(float fontSize);
    float getFontSize() const { return fontSize_; }

    // The colour glyphs are filled with (alpha included); the node colour tints on top.
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return textColor_; }
    // An outline of width pixels around every glyph; width <= 0 turns it off.
    void enableOutline(const Color4B& color, int width);
    void disableOutline();
    int getOutlineWidth() const { return outlineWidth_; }
    const Color4B& getOutlineColor() const { return outlineColor_; }

    // Lines wider than width points wrap; 0 means no limit (then a box width applies).
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return maxLineWidth_; }
    void setAlignment(TextHAlignment hAlign) { setHorizontalAlignment(hAlign); }
    void setAlignment(TextHAlignment hAlign, TextVAlignment vAlign);
    void setHorizontalAlignment(TextHAlignment hAlign);
    void setVerticalAlignment(TextVAlignment vAlign);
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }

    // The lines the text was broken into by the last rebuild.
    const std::vector<std::string>& getLines() const { return lines_; }
    // Distance between baselines in points; 0 without a font.
    int getLineHeight() const { return metrics_.lineSkip; }
    // False when the font file was missing or unreadable.
    bool hasFont() const { return font_ != 0; }

    void draw(RenderContext& context, const AffineTransform& transform,
              std::uint8_t opacity) override;

protected:
    Label() = default;

private:
    void openFont();
    void rebuild();
    float wrapWidth() const;
    // Cuts what the label cannot show (more lines than its box holds, a line wider than
    // the box or than any picture of a line may be), ending it in an ellipsis.
    void fitLines(const std::function<int(const std::string&)>& measure);
    backend::Image compose(const std::vector<backend::Image>& lineImages) const;
    int lineOffsetX(int lineWidth, int boxWidth) const;
    int blockOffsetY(int blockHeight, int boxHeight) const;

    std::string text_;
    std::string fontFile_;
    float fontSize_ = 0;
    Size dimensions_;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    Color4B textColor_ = colors::WHITE;
    Color4B outlineColor_ = colors::BLACK;
    int outlineWidth_ = 0;
    float maxLineWidth_ = 0;

    backend::FontId font_ = 0;
    backend::FontMetrics metrics_;
    std::vector<std::string> lines_;
    Texture2D* texture_ = nullptr;  // one reference
};

}  // namespace eng
