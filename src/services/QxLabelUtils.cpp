/*
 * Makes labels through a chain in which each creator fills in one more default and calls the next,
 * so a label is really made in one place, createLabelWithSizeColorAndOutline(). fitToWidth() then
 * works on a finished label.
 */
#include "services/QxLabelUtils.h"

#include "scene/Label.h"

eng::Label* QxLabelUtils::createLabel(const std::string& text) {
    return createLabelWithFontSize(text, defaultFontSize);
}

eng::Label* QxLabelUtils::createLabelWithFontSize(const std::string& text, float fontSize) {
    return createLabelWithFontSizeAndColor(text, fontSize, defaultTextColor);
}

eng::Label* QxLabelUtils::createLabelWithFontSizeAndColor(const std::string& text, float fontSize,
                                                          const eng::Color4B& color) {
    // Width 0 keeps the outline off, so the black passed here never shows.
    return createLabelWithSizeColorAndOutline(text, fontSize, color, 0, eng::colors::BLACK);
}

eng::Label* QxLabelUtils::createLabelWithSizeColorAndOutline(const std::string& text,
                                                             float fontSize,
                                                             const eng::Color4B& color,
                                                             int outlineWidth,
                                                             const eng::Color4B& outlineColor) {
    eng::Label* label = eng::Label::createWithTTF(
        text, fontFile, fontSize, eng::Size(), eng::TextHAlignment::LEFT, eng::TextVAlignment::TOP);
    if (!label) return nullptr;
    label->setTextColor(color);
    if (outlineWidth >= 1) label->enableOutline(outlineColor, outlineWidth);
    return label;
}

void QxLabelUtils::fitToWidth(eng::Label* label, float width) {
    const float natural = label->getContentSize().width;
    // The scale replaces any earlier one: 300 points into 240 gives 0.8. The second test prevents
    // a division by zero when width is negative and the label empty.
    if (natural > width && natural > 0) label->setScale(width / natural);
}
