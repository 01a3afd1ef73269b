#pragma once
// QxButtonUtils: the game's menu buttons. A flash button shows its normal
// frame, and while pressed the same frame with the flash frame centred over
// it; a caption and an icon, when given, lie over both looks.

#include <string>

#include "base/Types.h"

namespace eng {
class MenuItemLabel;
class MenuItemSprite;
}  // namespace eng

class QxButtonUtils {
public:
    QxButtonUtils() = delete;

    // Each returns a new autoreleased item; the caller sets its callback and adds
    // it to a menu. Frame names must be in the sprite-frame cache already; the
    // item is the size of the normal frame.
    static eng::MenuItemSprite* createFlashBtn(const std::string& normalFrame,
                                               const std::string& flashFrame);
    // captionPos is a fraction of the button's size, (0.5, 0.5) its centre; the
    // caption is styled as QxLabelUtils::createLabelWithSizeColorAndOutline.
    static eng::MenuItemSprite* createFlashBtnWithLabel(
        const std::string& normalFrame, const std::string& flashFrame, const std::string& text,
        float fontSize, const eng::Color4B& textColor, int outlineWidth,
        const eng::Color4B& outlineColor, const eng::Vec2& captionPos);
    // As createFlashBtnWithLabel, with the icon frame centred on the button
    // under the caption.
    static eng::MenuItemSprite* createIconFlashBtnWithLabel(
        const std::string& normalFrame, const std::string& flashFrame, const std::string& iconFrame,
        const std::string& text, float fontSize, const eng::Color4B& textColor, int outlineWidth,
        const eng::Color4B& outlineColor, const eng::Vec2& captionPos);
    // A text button, enlarged by the engine while pressed.
    static eng::MenuItemLabel* createLabelBtn(const std::string& text, float fontSize,
                                              const eng::Color4B& textColor, int outlineWidth,
                                              const eng::Color4B& outlineColor);
};
