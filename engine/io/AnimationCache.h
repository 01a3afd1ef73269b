#pragma once
// AnimationCache: animations by name, so screens can share them.

#include <string>
#include <unordered_map>

namespace eng {

class Animation;

class AnimationCache {
public:
    static AnimationCache* getInstance();
    // Releases every animation and the instance (tests, shutdown).
    static void destroyInstance();

    // Stores animation (retained) under name, replacing an earlier one; null is ignored.
    void addAnimation(Animation* animation, const std::string& name);
    // nullptr when unknown.
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name);

private:
    AnimationCache() = default;
    ~AnimationCache();

    std::unordered_map<std::string, Animation*> animations_;  // one reference each
};

}  // namespace eng
