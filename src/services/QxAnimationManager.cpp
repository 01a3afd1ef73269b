/*
 * Builds numbered-frame animations along two paths: atlas frames, shared through the engine's
 * animation cache, and separate image files, loaded into a new animation on each call. Both paths
 * take their file names from frameName, so numbering starts at 0 in either. The manager holds no
 * animations itself, so releasing it leaves the cached ones where they are.
 */
#include "services/QxAnimationManager.h"

#include <string>
#include <vector>

#include "io/AnimationCache.h"
#include "io/SpriteFrameCache.h"
#include "scene/Animation.h"

namespace {

QxAnimationManager* instance = nullptr;

// Built by joining, not by formatting, so a name with "%" in it stays a plain name.
std::string frameName(const std::string& name, int index) {
    return name + "_" + std::to_string(index) + ".png";
}

}  // namespace

QxAnimationManager* QxAnimationManager::getInstance() {
    if (!instance) instance = new QxAnimationManager();
    return instance;
}

void QxAnimationManager::releaseInstance() {
    QxAnimationManager* old = instance;
    instance = nullptr;
    delete old;
}

eng::Animation* QxAnimationManager::getAnimationByName(const char* name, int count, float delay) {
    if (!name) return nullptr;
    eng::AnimationCache* cache = eng::AnimationCache::getInstance();
    if (eng::Animation* cached = cache->getAnimation(name)) return cached;
    std::vector<eng::SpriteFrame*> frames;
    // With name "spark" and count 3 this asks for spark_0.png, spark_1.png and spark_2.png; a
    // count of 0 or less asks for none.
    for (int i = 0; i < count; ++i) {
        frames.push_back(
            eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName(name, i)));
    }
    eng::Animation* animation = eng::Animation::createWithSpriteFrames(frames, delay, 1);
    cache->addAnimation(animation, name);
    return animation;
}

eng::Animation* QxAnimationManager::getAnimationByNameFromPic(const char* name, int count,
                                                              float delay) {
    if (!name) return nullptr;
    eng::Animation* animation = eng::Animation::create();
    for (int i = 0; i < count; ++i) animation->addSpriteFrameWithFile(frameName(name, i));
    animation->setDelayPerUnit(delay);
    animation->setRestoreOriginalFrame(false);
    return animation;
}

eng::Animation* QxAnimationManager::getAnimationByFirstFrameName(const char* firstFrame, int count,
                                                                 float delay) {
    if (!firstFrame) return nullptr;
    std::string name = firstFrame;
    std::size_t underscore = name.rfind('_');
    // The cut takes the index and extension together: "big_spark_3.png" becomes "big_spark". The
    // index is dropped, so the frames still start at 0.
    if (underscore != std::string::npos) name.erase(underscore);
    return getAnimationByName(name.c_str(), count, delay);
}
