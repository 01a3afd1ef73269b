#include "services/QxButtonUtils.h"

#include "scene/Label.h"
#include "scene/Sprite.h"
#include "services/QxLabelUtils.h"
#include "ui/MenuItemLabel.h"
#include "ui/MenuItemSprite.h"

namespace {

// The pressed look: the normal frame again, with the flash frame lying centred on it.
eng::Sprite* createFlashLook(const std::string& normalFrame, const std::string& flashFrame) {
    eng::Sprite* look = eng::Sprite::createWithSpriteFrameName(normalFrame);
    eng::Sprite* flash = eng::Sprite::createWithSpriteFrameName(flashFrame);
    // Without the flash frame the pressed look is just the normal frame; without the normal frame
    // the result is null.
    if (!look || !flash) return look;
    eng::Size size = look->getContentSize();
    flash->setAnchorPoint({0.5f, 0.5f});
    // The flash is a child of the look, so its position is measured inside it: on a 200 by 80
    // frame it sits at (100, 40).
    flash->setPosition(size.width / 2, size.height / 2);
    look->addChild(flash);
    return look;
}

// A caption that is a button's face (no icon on it) stays this share of the button's width
// clear of either side, however long the word is in a language.
constexpr float kFaceMargin = 0.08f;

// Centres child on the point at fraction of item's size.
void addCentredAt(eng::Node* item, eng::Node* child, const eng::Vec2& fraction) {
    // A missing picture or label is left out, and the button is still returned without it.
    if (!child) return;
    eng::Size size = item->getContentSize();
    child->setAnchorPoint({0.5f, 0.5f});
    // For an item of 200 by 80, the fraction (0.5, 0.25) gives the point (100, 20).
    child->setPosition(size.width * fraction.x, size.height * fraction.y);
    item->addChild(child);
}

}  // namespace

eng::MenuItemSprite* QxButtonUtils::createFlashBtn(const std::string& normalFrame,
                                                   const std::string& flashFrame) {
    // The two looks need separate sprites even though they share a frame, because a node can have
    // only one parent.
    return eng::MenuItemSprite::create(eng::Sprite::createWithSpriteFrameName(normalFrame),
                                       createFlashLook(normalFrame, flashFrame));
}

eng::MenuItemSprite* QxButtonUtils::createFlashBtnWithLabel(
    const std::string& normalFrame, const std::string& flashFrame, const std::string& text,
    float fontSize, const eng::Color4B& textColor, int outlineWidth,
    const eng::Color4B& outlineColor, const eng::Vec2& captionPos) {
    // The empty icon name makes the shared builder skip the icon.
    return createIconFlashBtnWithLabel(normalFrame, flashFrame, std::string(), text, fontSize,
                                       textColor, outlineWidth, outlineColor, captionPos);
}

eng::MenuItemSprite* QxButtonUtils::createIconFlashBtnWithLabel(
    const std::string& normalFrame, const std::string& flashFrame, const std::string& iconFrame,
    const std::string& text, float fontSize, const eng::Color4B& textColor, int outlineWidth,
    const eng::Color4B& outlineColor, const eng::Vec2& captionPos) {
    eng::MenuItemSprite* item = createFlashBtn(normalFrame, flashFrame);
    if (!item) return nullptr;
    // The icon goes first so that the caption is drawn over it.
    if (!iconFrame.empty()) {
        addCentredAt(item, eng::Sprite::createWithSpriteFrameName(iconFrame), {0.5f, 0.5f});
    }
    eng::Label* caption = QxLabelUtils::createLabelWithSizeColorAndOutline(
        text, fontSize, textColor, outlineWidth, outlineColor);
    if (caption && iconFrame.empty()) {
        QxLabelUtils::fitToWidth(caption, item->getContentSize().width * (1 - 2 * kFaceMargin));
    }
    addCentredAt(item, caption, captionPos);
    return item;
}

eng::MenuItemLabel* QxButtonUtils::createLabelBtn(const std::string& text, float fontSize,
                                                  const eng::Color4B& textColor, int outlineWidth,
                                                  const eng::Color4B& outlineColor) {
    return eng::MenuItemLabel::create(QxLabelUtils::createLabelWithSizeColorAndOutline(
        text, fontSize, textColor, outlineWidth, outlineColor));
}
