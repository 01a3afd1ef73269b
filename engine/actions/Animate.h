#pragma once
// Animate: plays an Animation on a sprite. Frame i shows from i * delay (loop
// after loop); at the end the last frame stays, or the sprite gets back the
// frame it had at start when the animation restores its original frame.
// On a target that is not a sprite, or with no frames, it only takes its time.

#include "actions/Action.h"

namespace eng {

class Animation;
class Sprite;
class SpriteFrame;

class Animate : public ActionInterval {
public:
    // animation is retained; null makes create() fail. The duration is frames
    // times delay times loops, fixed when the action is made.
    static Animate* create(Animation* animation);
    bool init(Animation* animation);
    ~Animate() override;

    void startWithTarget(Node* target) override;
    void update(float t) override;
    // Stopped early, a restoring animation still puts the original frame back.
    void stop() override;
    Animate* clone() const override;
    // The frames played in reverse order.
    Animate* reverse() const override;

    Animation* getAnimation() const { return animation_; }

private:
    Animate() = default;
    void showFrame(long index);
    void restoreOriginalFrame();

    Animation* animation_ = nullptr;
    Sprite* sprite_ = nullptr;
    SpriteFrame* originalFrame_ = nullptr;
    long shownIndex_ = -1;
};

}  // namespace eng
