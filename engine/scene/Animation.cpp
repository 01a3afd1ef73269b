/*
 * Builds flip-book animations from sprite frames or image files and keeps their timing. The
 * createWithSpriteFrames overloads hand their list to one template, which goes through
 * addSpriteFrame and the setters, so the same checks hold whichever kind of list the caller has.
 */
#include "scene/Animation.h"

#include <cmath>

#include "io/TextureCache.h"
#include "scene/SpriteFrame.h"
#include "scene/Texture2D.h"

namespace eng {

Animation* Animation::create() { return createAutoreleased(new Animation()); }

template <typename Frames>
Animation* Animation::createWith(const Frames& frames, float delayPerUnit, unsigned loops) {
    Animation* animation = create();
    if (!animation) return nullptr;
    for (SpriteFrame* frame : frames) animation->addSpriteFrame(frame);
    animation->setDelayPerUnit(delayPerUnit);
    animation->setLoops(loops);
    return animation;
}

Animation* Animation::createWithSpriteFrames(const RefVector<SpriteFrame>& frames,
                                             float delayPerUnit, unsigned loops) {
    return createWith(frames, delayPerUnit, loops);
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit, unsigned loops) {
    return createWith(frames, delayPerUnit, loops);
}

Animation* Animation::createWithSpriteFrames(std::initializer_list<SpriteFrame*> frames,
                                             float delayPerUnit, unsigned loops) {
    return createWith(frames, delayPerUnit, loops);
}

void Animation::addSpriteFrame(SpriteFrame* frame) { frames_.pushBack(frame); }

void Animation::addSpriteFrameWithFile(const std::string& imageName) {
    Texture2D* texture = TextureCache::getInstance()->addImage(imageName);
    // Leaves before a frame is made, since the size below is read from the texture.
    if (!texture) return;
    Size size = texture->getContentSize();
    addSpriteFrame(SpriteFrame::create(texture, Rect(0, 0, size.width, size.height)));
}

void Animation::setDelayPerUnit(float seconds) {
    // NaN needs its own test: NaN < 0 is false, so it would otherwise be stored.
    delayPerUnit_ = std::isnan(seconds) || seconds < 0 ? 0.0f : seconds;
}

// Worked out from the current frame count, so it follows later additions: 4 frames at 0.25 s give
// 1 s, a fifth makes it 1.25 s.
float Animation::getDuration() const { return static_cast<float>(frames_.size()) * delayPerUnit_; }

}  // namespace eng
