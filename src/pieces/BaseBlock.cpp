/*
 * Keeps one cell's grid coordinates and colour, and shows the colour as a sprite frame.
 * Coordinates are plain numbers here: the owning piece turns them into node positions in its
 * resetBlocksLocation. The picture made in init is used by setColorIndex and showSpark, so init
 * must have succeeded before either runs.
 */
#include "pieces/BaseBlock.h"

#include <array>

#include "actions/Animate.h"
#include "actions/CallFunc.h"
#include "actions/Sequence.h"
#include "io/SpriteFrameCache.h"
#include "scene/Sprite.h"
#include "services/QxAnimationManager.h"

namespace {

// The position in this table is the colour index, so reordering it recolours the pieces. Its
// length matches kColorCount in the piece and factory code.
constexpr std::array<const char*, 7> kColorFrames = {
    "block_blue.png",   "block_green.png", "block_orange.png", "block_pink.png",
    "block_purple.png", "block_red.png",   "block_yellow.png",
};

}  // namespace

BaseBlock* BaseBlock::create() { return eng::createAutoreleased(new BaseBlock()); }

bool BaseBlock::init() {
    if (!Node::init()) return false;
    // The piece fades its cells by setting opacity on the cell node; cascading carries that down
    // to the picture.
    setCascadeOpacityEnabled(true);
    picture_ = eng::Sprite::create();
    if (!picture_) return false;
    // With the anchor in the corner, the cell's position is the bottom-left of its square, as the
    // piece's layout expects.
    picture_->setAnchorPoint(eng::Vec2(0, 0));
    addChild(picture_);
    return true;
}

BaseBlock::~BaseBlock() = default;

BaseBlock* BaseBlock::copySelf() {
    BaseBlock* copy = create();
    if (!copy) return nullptr;
    copy->setXNum(xNum_);
    copy->setYNum(yNum_);
    // For a cell without colour this passes -1, which is refused, and the copy stays at its own
    // initial -1.
    copy->setColorIndex(colorIndex_);
    return copy;
}

int BaseBlock::getXNum() const { return xNum_; }
void BaseBlock::setXNum(int xNum) { xNum_ = xNum; }
int BaseBlock::getYNum() const { return yNum_; }
void BaseBlock::setYNum(int yNum) { yNum_ = yNum; }
int BaseBlock::getColorIndex() const { return colorIndex_; }

void BaseBlock::setColorIndex(int index) {
    // Indexes past the table have no frame; treat them like "no change" rather than read past it.
    if (index < 0 || index == colorIndex_ || index >= static_cast<int>(kColorFrames.size())) {
        return;
    }
    colorIndex_ = index;
    picture_->setSpriteFrame(
        eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(kColorFrames[index]));
}

void BaseBlock::showSpark() {
    eng::Sprite* spark = eng::Sprite::createWithSpriteFrameName("spark_0.png");
    if (!spark) return;
    const eng::Size& size = picture_->getContentSize();
    spark->setPosition(size.width / 2, size.height / 2);
    // On the picture rather than the cell, so the spark fades with it.
    picture_->addChild(spark);
    eng::Animation* sparkle =
        QxAnimationManager::getInstance()->getAnimationByName("spark", 5, 0.1f);
    // Without the animation (no atlas) the spark just goes away at once.
    eng::FiniteTimeAction* play = sparkle ? eng::Animate::create(sparkle) : nullptr;
    spark->runAction(
        eng::Sequence::create(play, eng::CallFunc::create([spark] { spark->removeFromParent(); })));
}
