/*
 * Shows a picture by holding one retained SpriteFrame and drawing it as a tinted, optionally
 * flipped quad. The factories and texture setters all end in setSpriteFrame(SpriteFrame*), which
 * swaps the reference, requests a redraw and updates the content size. draw then works out where
 * the frame's kept part lies within that size.
 */
#include "scene/Sprite.h"

#include "io/SpriteFrameCache.h"
#include "io/TextureCache.h"
#include "scene/RenderContext.h"
#include "scene/SpriteFrame.h"
#include "scene/Texture2D.h"

namespace eng {

Sprite* Sprite::create() { return createAutoreleased(new Sprite()); }

Sprite* Sprite::create(const std::string& imageFile) {
    Sprite* sprite = create();
    if (sprite) sprite->setTexture(TextureCache::getInstance()->addImage(imageFile));
    return sprite;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    Sprite* sprite = create();
    if (sprite) sprite->setSpriteFrame(frameName);
    return sprite;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Sprite* sprite = create();
    if (sprite) sprite->setSpriteFrame(frame);
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    Sprite* sprite = create();
    if (sprite) sprite->setTexture(texture);
    return sprite;
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    // A sprite's decorations (sparks, icons) fade along with it.
    setCascadeOpacityEnabled(true);
    return true;
}

Sprite::~Sprite() { releaseAndNull(frame_); }

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    // Compared before the assignment below overwrites frame_; setting the same frame again asks
    // for no redraw here.
    if (frame != frame_) markForRedraw();
    assignRetained(frame_, frame);
    setContentSize(frame_ ? frame_->getOriginalSize() : Size());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName));
}

void Sprite::setTexture(Texture2D* texture) {
    if (!texture) {
        setSpriteFrame(static_cast<SpriteFrame*>(nullptr));
        return;
    }
    Size size = texture->getContentSize();
    // Wraps the texture in a new untrimmed frame on every call, so even the same texture counts as
    // a change.
    setSpriteFrame(SpriteFrame::create(texture, Rect(0, 0, size.width, size.height)));
}

void Sprite::setFlippedX(bool flipped) {
    // An unchanged flag costs no redraw.
    if (flipped == flippedX_) return;
    flippedX_ = flipped;
    markForRedraw();
}

void Sprite::setFlippedY(bool flipped) {
    if (flipped == flippedY_) return;
    flippedY_ = flipped;
    markForRedraw();
}

Texture2D* Sprite::getTexture() const { return frame_ ? frame_->getTexture() : nullptr; }

void Sprite::draw(RenderContext& context, const AffineTransform& transform, std::uint8_t opacity) {
    // Covers both a sprite without a frame and a frame without a texture.
    if (!frame_ || !frame_->getTexture()) return;
    const Rect& source = frame_->getRect();
    Size original = frame_->getOriginalSize();
    Vec2 offset = frame_->getOffset();
    // A trimmed frame sits at its offset from the centre of the original.
    Rect quad((original.width - source.size.width) * 0.5f + offset.x,
              (original.height - source.size.height) * 0.5f + offset.y, source.size.width,
              source.size.height);
    context.drawTexture(frame_->getTexture()->getId(), source, quad, transform,
                        Color4B(color_.r, color_.g, color_.b, opacity), flippedX_, flippedY_);
}

}  // namespace eng
