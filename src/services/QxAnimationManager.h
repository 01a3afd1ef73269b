#pragma once
// QxAnimationManager: frame animations from numbered frames ("spark_0.png",
// "spark_1.png", ...), either sprite frames of a loaded atlas (cached by name)
// or image files of their own.

namespace eng {
class Animation;
}

class QxAnimationManager {
public:
    static QxAnimationManager* getInstance();
    static void releaseInstance();

    // The animation filed under name in the engine's animation cache; made on the first call
    // from sprite frames name_0.png .. name_<count-1>.png (their atlas loaded), delay seconds
    // each, played once. Later calls return it whatever count and delay they pass. Missing
    // frames are left out; null for a null name. The cache owns the result.
    eng::Animation* getAnimationByName(const char* name, int count, float delay);
    // A new animation (autoreleased, not cached) of the image files name_0.png ..
    // name_<count-1>.png, delay seconds each, keeping the last frame when it ends.
    eng::Animation* getAnimationByNameFromPic(const char* name, int count, float delay);
    // getAnimationByName with the name firstFrame has before its last underscore
    // ("spark_0.png" -> "spark"); a name without underscore is used whole.
    eng::Animation* getAnimationByFirstFrameName(const char* firstFrame, int count, float delay);

private:
    QxAnimationManager() = default;
};
