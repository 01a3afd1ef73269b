/*
 * A string becomes a single texture here, and drawing only puts that texture on screen. The
 * setters store a changed value and rebuild at once; those that change the font file or size
 * reopen the font first, because measuring and line spacing depend on it. A rebuild bounds the
 * text, breaks it into lines, cuts what does not fit, renders each line to an image and composes
 * the images on one canvas, which is uploaded. When no font can be opened the label stays alive
 * with zero size and no texture, and draws nothing.
 */
#include "scene/Label.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "base/NumberText.h"
#include "io/FileUtils.h"
#include "platform/Log.h"
#include "scene/RenderContext.h"
#include "scene/TextLayout.h"
#include "scene/Texture2D.h"

namespace eng {

namespace {

// Larger font sizes are opened at this pixel size rather than refused.
constexpr int kMaxPixelSize = 512;
// No label of the game holds more than a few hundred characters; a text file may hold
// anything, and a line's picture is as wide as its text. Beyond these a text is cut and
// ends in an ellipsis, so no text sizes the game's memory.
constexpr std::size_t kMaxTextBytes = 4096;
// Applies when neither a maximum line width nor a box width is set.
constexpr float kMaxLineWidth = 4096;
constexpr std::size_t kMaxLines = 256;
constexpr char kEllipsis[] = "\u2026";

// Where the UTF-8 character holding byte at begins.
std::size_t characterStart(const std::string& text, std::size_t at) {
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    return at;
}

// The longest start of line that fits width with an ellipsis after it (the ellipsis
// alone when nothing does), cut between characters.
std::string cutToFit(const std::string& line, float width,
                     const std::function<int(const std::string&)>& measure) {
    // Counted in characters so that a cut never splits one: "a" followed by a two-byte character
    // gives 1 and 3.
    std::vector<std::size_t> ends;  // the byte length of each start that ends a character
    for (std::size_t i = 1; i <= line.size(); ++i) {
        if (i == line.size() || (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80)
            ends.push_back(i);
    }
    auto fits = [&](std::size_t characters) {
        // The ellipsis is measured together with the text, so the result fits as a whole. The
        // search below never asks for 0 characters, which keeps the index valid.
        return static_cast<float>(measure(line.substr(0, ends[characters - 1]) + kEllipsis)) <=
               width;
    };
    std::size_t low = 0, high = ends.size();  // low characters fit; more than high do not
    while (low < high) {
        // Rounded up so the search ends: with low 3 and high 4 the middle is 4. Rounded down it
        // would be 3, and a fit would leave low unchanged for ever.
        std::size_t middle = (low + high + 1) / 2;
        if (fits(middle))
            low = middle;
        else
            high = middle - 1;
    }
    return line.substr(0, low > 0 ? ends[low - 1] : 0) + kEllipsis;
}

std::string boundedText(const std::string& text) {
    if (text.size() <= kMaxTextBytes) return text;
    // A character occupying bytes 4095 to 4097 is dropped whole, as the cut steps back to 4095.
    return text.substr(0, characterStart(text, kMaxTextBytes)) + kEllipsis;
}

// A label is rebuilt often; a missing font would otherwise flood the log.
void reportFontOnce(const std::string& fontFile, const std::string& problem) {
    // Kept for the whole run and keyed by the file name alone, so each font is reported once,
    // whichever problem comes first.
    static std::set<std::string> reported;
    if (reported.insert(fontFile).second) {
        writeStandardError("cubetumble: Label: font \"" + fontFile + "\" " + problem +
                           "; text not shown\n");
    }
}

// Straight-alpha "over": outline margins of neighbouring lines overlap.
Color4B blendOver(Color4B src, Color4B dst) {
    // These exits also ensure that outA below is not 0 when it divides. Alpha 128 over an opaque
    // pixel gives da 127 and outA 255; red 200 over red 100 then becomes 150.
    if (src.a == 255 || dst.a == 0) return src;
    if (src.a == 0) return dst;
    int sa = src.a, da = dst.a * (255 - sa) / 255;
    int outA = sa + da;
    auto mix = [&](int s, int d) { return static_cast<std::uint8_t>((s * sa + d * da) / outA); };
    return Color4B(mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b),
                   static_cast<std::uint8_t>(outA));
}

// Row by row over the bytes: a label is composed at every change of its text (a score
// at every piece), and most of its pixels are clear or land on clear ones.
void blit(const backend::Image& src, backend::Image& dst, int left, int top) {
    const int x0 = std::max(0, -left), x1 = std::min(src.width, dst.width - left);
    if (x1 <= x0) return;
    for (int y = std::max(0, -top); y < src.height && top + y < dst.height; ++y) {
        // The cast comes before the multiplication so that the offset is computed in std::size_t,
        // not int. Each pixel takes four bytes.
        const std::uint8_t* from = &src.rgba[(static_cast<std::size_t>(y) * src.width + x0) * 4];
        std::uint8_t* to =
            &dst.rgba[(static_cast<std::size_t>(top + y) * dst.width + left + x0) * 4];
        for (int x = x0; x < x1; ++x, from += 4, to += 4) {
            if (from[3] == 0) continue;
            if (from[3] == 255 || to[3] == 0) {
                std::copy(from, from + 4, to);
                continue;
            }
            Color4B over = blendOver(Color4B(from[0], from[1], from[2], from[3]),
                                     Color4B(to[0], to[1], to[2], to[3]));
            to[0] = over.r;
            to[1] = over.g;
            to[2] = over.b;
            to[3] = over.a;
        }
    }
}

}  // namespace

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    return createAutoreleased(new Label(), text, fontFile, fontSize, dimensions, hAlign, vAlign);
}

bool Label::init(const std::string& text, const std::string& fontFile, float fontSize,
                 const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    // Labels on panels and buttons fade with them.
    setCascadeOpacityEnabled(true);
    text_ = text;
    fontFile_ = fontFile;
    fontSize_ = fontSize;
    // 0 means that the label takes its size from the text on that axis; negative values are
    // treated the same.
    dimensions_ = Size(std::max(0.0f, dimensions.width), std::max(0.0f, dimensions.height));
    hAlign_ = hAlign;
    vAlign_ = vAlign;
    // Order matters: openFont reads the file and size stored above, and rebuild needs the font and
    // metrics it leaves.
    openFont();
    rebuild();
    return true;
}

// Gives up the reference that rebuild took with retain.
Label::~Label() { releaseAndNull(texture_); }

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    rebuild();
}

void Label::setFontFile(const std::string& fontFile) {
    if (fontFile == fontFile_) return;
    fontFile_ = fontFile;
    openFont();
    rebuild();
}

void Label::setFontSize(float fontSize) {
    if (fontSize == fontSize_) return;
    fontSize_ = fontSize;
    openFont();
    rebuild();
}

void Label::setTextColor(const Color4B& color) {
    if (color == textColor_) return;
    textColor_ = color;
    rebuild();
}

void Label::enableOutline(const Color4B& color, int width) {
    width = std::max(0, width);
    // Compared after the clamp, so a negative width on a label without outline counts as no change
    // if the colour is the same.
    if (color == outlineColor_ && width == outlineWidth_) return;
    outlineColor_ = color;
    outlineWidth_ = width;
    rebuild();
}

void Label::disableOutline() { enableOutline(outlineColor_, 0); }

void Label::setMaxLineWidth(float width) {
    // An infinite or NaN width becomes 0, which means no limit of its own; wrapWidth then falls
    // back to the box.
    width = std::isfinite(width) ? std::max(0.0f, width) : 0.0f;
    if (width == maxLineWidth_) return;
    maxLineWidth_ = width;
    rebuild();
}

void Label::setAlignment(TextHAlignment hAlign, TextVAlignment vAlign) {
    if (hAlign == hAlign_ && vAlign == vAlign_) return;
    hAlign_ = hAlign;
    vAlign_ = vAlign;
    rebuild();
}

void Label::setHorizontalAlignment(TextHAlignment hAlign) { setAlignment(hAlign, vAlign_); }

void Label::setVerticalAlignment(TextVAlignment vAlign) { setAlignment(hAlign_, vAlign); }

void Label::openFont() {
    // Reset first, so that every early return below leaves the label without a font instead of
    // with the previous one.
    font_ = 0;
    metrics_ = {};
    // Written as a negation so that NaN is refused too. From 0.5 up, the rounding below gives at
    // least one pixel.
    if (!(fontSize_ >= 0.5f)) {
        writeStandardError("cubetumble: Label: font size " + formatSixDigits(fontSize_) +
                           " is not a size; text not shown\n");
        return;
    }
    std::string path = FileUtils::getInstance()->fullPathForFilename(fontFile_);
    if (path.empty()) {
        reportFontOnce(fontFile_, "not found");
        return;
    }
    // The cap is applied before rounding, so even an infinite size converts to an int without
    // overflow.
    auto pixels = static_cast<int>(std::lround(std::min(fontSize_, float(kMaxPixelSize))));
    backend::TextRasterizer& text = backend::Backend::get().text();
    font_ = text.openFont(path, pixels);
    if (font_ == 0) {
        reportFontOnce(fontFile_, "cannot be read");
        return;
    }
    metrics_ = text.metrics(font_);
}

float Label::wrapWidth() const {
    if (maxLineWidth_ > 0) return maxLineWidth_;
    // A fixed box wraps its text so the outline still fits inside it.
    if (dimensions_.width > 0) return std::max(1.0f, dimensions_.width - 2.0f * outlineWidth_);
    return 0;
}

void Label::rebuild() {
    // Only real changes rebuild: the setters return early on the same value.
    markForRedraw();
    // The old lines and texture go before anything can fail, so a label that loses its font does
    // not keep showing its former text.
    lines_.clear();
    releaseAndNull(texture_);
    if (font_ == 0) {
        setContentSize(Size());
        return;
    }
    backend::TextRasterizer& text = backend::Backend::get().text();
    const std::function<int(const std::string&)> measure = [&](const std::string& line) {
        return text.measureWidth(font_, line);
    };
    // The text is bounded before breaking, so line breaking and measuring never work on more than
    // the byte limit plus an ellipsis.
    lines_ = breakLines(boundedText(text_), wrapWidth(), measure);
    fitLines(measure);
    std::vector<backend::Image> lineImages;
    lineImages.reserve(lines_.size());
    for (const std::string& line : lines_) {
        lineImages.push_back(
            text.renderLine(font_, line, textColor_, outlineWidth_, outlineColor_));
    }
    backend::Image canvas = compose(lineImages);
    // The size equals the canvas in pixels, which lets draw use one rectangle as both source and
    // destination.
    setContentSize(Size(static_cast<float>(canvas.width), static_cast<float>(canvas.height)));
    if (!canvas.empty() && !lines_.empty()) {
        texture_ = Texture2D::create(canvas);
        // The label holds its own reference for as long as it shows this texture. If creation
        // fails the pointer stays null and draw skips it.
        if (texture_) texture_->retain();
    }
}

void Label::fitLines(const std::function<int(const std::string&)>& measure) {
    std::size_t most = kMaxLines;
    if (dimensions_.height > 0 && metrics_.lineSkip > 0) {
        auto inBox = static_cast<std::size_t>((dimensions_.height - 2.0f * outlineWidth_) /
                                              static_cast<float>(metrics_.lineSkip));
        // A box 100 high with an outline of 2 and a line skip of 30 holds 96 / 30, so 3 lines. A
        // box lower than one line still gets one.
        most = std::min(most, std::max<std::size_t>(1, inBox));
    }
    bool cut = lines_.size() > most;
    if (cut) lines_.resize(most);
    const float width = wrapWidth() > 0 ? wrapWidth() : kMaxLineWidth;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        std::string& line = lines_[i];
        bool last = i + 1 == lines_.size();
        // When lines were dropped, the last one kept gets an ellipsis even if it fits, to show
        // that text is missing. Other lines are cut only when too wide, such as a single word that
        // could not be broken.
        if ((last && cut) || static_cast<float>(measure(line)) > width)
            line = cutToFit(line, width, measure);
    }
}

backend::Image Label::compose(const std::vector<backend::Image>& lineImages) const {
    int blockWidth = 0, blockHeight = 0;
    if (!lineImages.empty()) {
        blockHeight = static_cast<int>(lineImages.size()) * metrics_.lineSkip + 2 * outlineWidth_;
    }
    for (std::size_t i = 0; i < lineImages.size(); ++i) {
        blockWidth = std::max(blockWidth, lineImages[i].width);
        // The last image may reach below its line's share of the block, so the block extends to
        // the lowest edge of any image.
        blockHeight =
            std::max(blockHeight, static_cast<int>(i) * metrics_.lineSkip + lineImages[i].height);
    }
    // Each axis is decided on its own: a box with a width but no height wraps its text and grows
    // as tall as the lines need.
    int boxWidth =
        dimensions_.width > 0 ? static_cast<int>(std::lround(dimensions_.width)) : blockWidth;
    int boxHeight =
        dimensions_.height > 0 ? static_cast<int>(std::lround(dimensions_.height)) : blockHeight;
    // The empty image tells rebuild to create no texture and gives the label zero size.
    if (boxWidth <= 0 || boxHeight <= 0) return {};
    backend::Image canvas = backend::Image::filled(boxWidth, boxHeight, colors::TRANSPARENT);
    int top = blockOffsetY(blockHeight, boxHeight);
    for (std::size_t i = 0; i < lineImages.size(); ++i) {
        const backend::Image& line = lineImages[i];
        if (line.empty()) continue;
        // Lines advance by the line skip, not by image height, so neighbouring images may overlap;
        // blit blends them there.
        blit(line, canvas, lineOffsetX(line.width, boxWidth),
             top + static_cast<int>(i) * metrics_.lineSkip);
    }
    return canvas;
}

int Label::lineOffsetX(int lineWidth, int boxWidth) const {
    switch (hAlign_) {
        case TextHAlignment::LEFT: return 0;
        case TextHAlignment::CENTER: return (boxWidth - lineWidth) / 2;
        case TextHAlignment::RIGHT: return boxWidth - lineWidth;
    }
    // Reached only if the value is none of the enumerators.
    return 0;
}

int Label::blockOffsetY(int blockHeight, int boxHeight) const {
    // Offsets count down from the canvas top. A block taller than its box gets a negative offset
    // for CENTER or BOTTOM, and blit drops the rows above the edge.
    switch (vAlign_) {
        case TextVAlignment::TOP: return 0;
        case TextVAlignment::CENTER: return (boxHeight - blockHeight) / 2;
        case TextVAlignment::BOTTOM: return boxHeight - blockHeight;
    }
    return 0;
}

void Label::draw(RenderContext& context, const AffineTransform& transform, std::uint8_t opacity) {
    if (!texture_ || texture_->getId() == 0) return;
    Rect whole(0, 0, contentSize_.width, contentSize_.height);
    // The text and outline colours are already in the texture, so color_ tints both. Alpha comes
    // from the opacity passed in.
    context.drawTexture(texture_->getId(), whole, whole, transform,
                        Color4B(color_.r, color_.g, color_.b, opacity));
}

}  // namespace eng
