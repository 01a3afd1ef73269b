/*
 * Turns an action's progress into a frame index and sets that frame on the sprite when the index
 * changes. The sprite and its original frame are held only between startWithTarget() and stop(),
 * while the animation stays retained for the action's whole life.
 */
#include "actions/Animate.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "scene/Animation.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrame.h"

namespace eng {

namespace {
// In frames: progress is a float, so a frame's start may come a hair early.
constexpr double kFrameTolerance = 1e-4;
}  // namespace

Animate* Animate::create(Animation* animation) {
    return createAutoreleased(new Animate(), animation);
}

bool Animate::init(Animation* animation) {
    if (!animation) return false;
    assignRetained(animation_, animation);
    return initWithDuration(animation->getDuration() * static_cast<float>(animation->getLoops()));
}

Animate::~Animate() {
    releaseAndNull(originalFrame_);
    releaseAndNull(animation_);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    // Held: the frames we show may replace the sprite's last reference to it.
    assignRetained(originalFrame_, sprite_ ? sprite_->getSpriteFrame() : nullptr);
    shownIndex_ = -1;
}

void Animate::update(float t) {
    const auto& frames = animation_->getFrames();
    if (!sprite_ || frames.empty()) return;
    // The end is handled apart because the index formula below would wrap round to frame 0 at
    // progress 1.
    if (t >= 1.0f) {
        if (animation_->getRestoreOriginalFrame())
            restoreOriginalFrame();
        else
            showFrame(static_cast<long>(frames.size()) - 1);
        return;
    }
    // With 4 frames, 2 loops and t = 0.625, units is 5, and 5 % 4 shows frame 1 of the second
    // loop.
    double units = static_cast<double>(t) * frames.size() * animation_->getLoops();
    long index = static_cast<long>(std::floor(units + kFrameTolerance));
    showFrame(index % static_cast<long>(frames.size()));
}

void Animate::showFrame(long index) {
    if (index == shownIndex_) return;
    shownIndex_ = index;
    sprite_->setSpriteFrame(animation_->getFrames()[static_cast<std::size_t>(index)]);
}

void Animate::restoreOriginalFrame() {
    // No numbered frame is showing now, so the next showFrame() sets its frame whatever its index.
    shownIndex_ = -1;
    sprite_->setSpriteFrame(originalFrame_);
}

void Animate::stop() {
    // After a normal finish done_ is true and update() has already restored the frame, so only an
    // early stop does it here.
    if (sprite_ && !done_ && animation_->getRestoreOriginalFrame()) restoreOriginalFrame();
    sprite_ = nullptr;
    releaseAndNull(originalFrame_);
    ActionInterval::stop();
}

Animate* Animate::clone() const { return create(animation_); }

Animate* Animate::reverse() const {
    const auto& frames = animation_->getFrames();
    std::vector<SpriteFrame*> backwards(frames.begin(), frames.end());
    std::reverse(backwards.begin(), backwards.end());
    // Builds a separate animation, so the one this action plays keeps its order; the restore flag
    // is not among the arguments and is copied below.
    Animation* animation = Animation::createWithSpriteFrames(
        backwards, animation_->getDelayPerUnit(), animation_->getLoops());
    if (!animation) return nullptr;
    animation->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    return create(animation);
}

}  // namespace eng
