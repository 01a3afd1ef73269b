/*
 * Keeps a process-wide map from names to animations, holding one reference to each until it is
 * replaced, removed or the cache is destroyed. The instance is made on first use, and again if
 * asked for after destroyInstance().
 */
#include "io/AnimationCache.h"

#include "base/Ref.h"
#include "scene/Animation.h"

namespace eng {

namespace {
AnimationCache*& instanceSlot() {
    static AnimationCache* instance = nullptr;
    return instance;
}
}  // namespace

AnimationCache* AnimationCache::getInstance() {
    AnimationCache*& instance = instanceSlot();
    if (!instance) instance = new AnimationCache();
    return instance;
}

void AnimationCache::destroyInstance() {
    AnimationCache*& instance = instanceSlot();
    delete instance;
    instance = nullptr;
}

AnimationCache::~AnimationCache() {
    std::unordered_map<std::string, Animation*> old;
    old.swap(animations_);
    for (auto& [name, animation] : old) animation->release();
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (!animation) return;
    assignRetained(animations_[name], animation);
}

// Hands out the pointer without retaining it; a caller that needs it past a removal or replacement
// must hold its own reference.
Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto found = animations_.find(name);
    return found == animations_.end() ? nullptr : found->second;
}

void AnimationCache::removeAnimation(const std::string& name) {
    auto found = animations_.find(name);
    if (found == animations_.end()) return;
    Animation* animation = found->second;
    // Erased before the release, which may destroy the animation, so the map never holds a
    // dangling pointer.
    animations_.erase(found);
    animation->release();
}

}  // namespace eng
