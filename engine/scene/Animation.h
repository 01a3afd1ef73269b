#pragma once
// Animation: the frames of a flip-book animation and how long each shows.
// It only describes the animation; an action plays it on a sprite.

#include <initializer_list>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "base/RefVector.h"

namespace eng {

class SpriteFrame;

class Animation : public Ref {
public:
    // No frames, no delay, one loop.
    static Animation* create();
    // delayPerUnit: seconds each frame shows. The frames are retained; nulls are skipped.
    static Animation* createWithSpriteFrames(const RefVector<SpriteFrame>& frames,
                                             float delayPerUnit, unsigned loops = 1);
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit, unsigned loops = 1);
    static Animation* createWithSpriteFrames(std::initializer_list<SpriteFrame*> frames,
                                             float delayPerUnit, unsigned loops = 1);
    bool init() { return true; }

    // Appends frame (retained); null is ignored.
    void addSpriteFrame(SpriteFrame* frame);
    // Appends the whole image as a frame, loaded through the texture cache; a
    // missing image adds nothing.
    void addSpriteFrameWithFile(const std::string& imageName);
    const RefVector<SpriteFrame>& getFrames() const { return frames_; }

    // Seconds; negative or NaN delays count as 0.
    void setDelayPerUnit(float seconds);
    float getDelayPerUnit() const { return delayPerUnit_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    unsigned getLoops() const { return loops_; }
    // Whether the sprite gets its earlier frame back when the animation ends.
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    // Seconds of one loop: frames times delay.
    float getDuration() const;

protected:
    Animation() = default;

private:
    template <typename Frames>
    static Animation* createWith(const Frames& frames, float delayPerUnit, unsigned loops);

    RefVector<SpriteFrame> frames_;
    float delayPerUnit_ = 0;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

}  // namespace eng
