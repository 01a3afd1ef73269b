/*
 * Builds a node around one light sprite and starts its whole animation inside init, so the creator
 * only has to place it and add it to a parent. The sequence's last step detaches the node.
 */
#include "board/RowClearEffect.h"

#include "actions/CallFunc.h"
#include "actions/FadeOut.h"
#include "actions/ScaleTo.h"
#include "actions/Sequence.h"
#include "actions/Spawn.h"
#include "scene/Sprite.h"

namespace {

constexpr char kLightFrame[] = "special_light.png";
constexpr int kLightZOrder = 3;
constexpr float kStartWidth = 0.3f;
constexpr float kWidenSeconds = 0.3f;
constexpr float kFadeSeconds = 0.2f;

}  // namespace

RowClearEffect* RowClearEffect::create() { return eng::createAutoreleased(new RowClearEffect()); }

bool RowClearEffect::init() {
    if (!Node::init()) return false;
    eng::Sprite* light = eng::Sprite::createWithSpriteFrameName(kLightFrame);
    if (!light) return false;
    addChild(light, kLightZOrder);
    const eng::Size size = light->getContentSize();
    light->setPosition(size.width * 0.5f, size.height * 0.5f);
    setContentSize(size);
    setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    light->setScaleX(kStartWidth);
    // The spawn lasts as long as its longer part: the light is invisible after 0.2 s, but removal
    // waits for the full 0.3 s.
    light->runAction(
        eng::Sequence::create(eng::Spawn::create(eng::ScaleTo::create(kWidenSeconds, 1.0f),
                                                 eng::FadeOut::create(kFadeSeconds)),
                              eng::CallFunc::create([this] { removeSelf(); })));
    return true;
}

void RowClearEffect::removeSelf() {
    // Detaching may drop the last reference, so nothing may use the object after this.
    if (getParent()) removeFromParent();
}
