/*
 * Builds the shared pieces of a question panel on a layer handed in by the caller: the dimming
 * sheet, the panel sprite, its answer buttons and their sound. Nothing is kept between calls; the
 * caller places the buttons and gives them their callbacks.
 */
#include "menus/ConfirmPanel.h"

#include "actions/ScaleTo.h"
#include "core/Director.h"
#include "scene/Layer.h"
#include "scene/LayerColor.h"
#include "scene/Sprite.h"
#include "services/QxButtonUtils.h"
#include "services/QxSoundEngine.h"
#include "ui/MenuItemSprite.h"

namespace ConfirmPanel {

namespace {
constexpr char kButtonSound[] = "sounds/effect_button.wav";
constexpr eng::Color4B kDim{0, 0, 0, 140};
constexpr eng::Color4B kCaptionColor{254, 245, 236, 255};
constexpr eng::Color4B kCaptionOutline{62, 128, 26, 255};
constexpr float kGrowSeconds = 0.3f;
}  // namespace

eng::Sprite* addTo(eng::Layer& layer, const char* name) {
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    // Added before the panel, so the sheet lies beneath it and darkens what is behind.
    layer.addChild(eng::LayerColor::create(kDim));
    eng::Sprite* panel = eng::Sprite::create(kImage);
    // The fallback keeps the pointer usable for the calls below and for the caller's children.
    if (!panel) panel = eng::Sprite::create();
    panel->setPosition({win.width * 0.5f, win.height * 0.5f});
    panel->setName(name);
    layer.addChild(panel);
    // Starts at zero so the action has something to grow from; children added to the panel scale
    // along with it.
    panel->setScale(0);
    panel->runAction(eng::ScaleTo::create(kGrowSeconds, 1));
    return panel;
}

eng::MenuItemSprite* makeAnswer(const std::string& words) {
    return QxButtonUtils::createFlashBtnWithLabel("btn_long_nor.png", "btn_long_flash.png", words,
                                                  46, kCaptionColor, 2, kCaptionOutline,
                                                  {0.5f, 0.5f});
}

void playButtonSound() { QxSoundEngine::getInstance()->playEffect(kButtonSound); }

}  // namespace ConfirmPanel
