#pragma once
// SpriteFrameCache: sprite frames by name, mostly read from atlases. An atlas
// is a property list of our own format beside its image:
//   texture: image file name, relative to the plist's folder
//   frames:  { name: { x, y, w, h [, sourceW, sourceH, offsetX, offsetY] } }
// with rects in image pixels, y down from the top row.

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Value.h"

namespace eng {

class SpriteFrame;
class Texture2D;

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    // Releases every frame and the instance (tests, shutdown).
    static void destroyInstance();

    // Adds the frames of an atlas found through FileUtils; its image is loaded through
    // the texture cache as "<plist folder>/<texture>". A second load of the same file
    // does nothing. False (one stderr line) when the atlas or its image is unusable.
    bool addSpriteFramesWithFile(const std::string& plistName);
    // Removes the frames that file added (not ones replaced since by other sources).
    void removeSpriteFramesFromFile(const std::string& plistName);
    bool isSpriteFramesWithFileLoaded(const std::string& plistName) const;

    // nullptr when unknown (one stderr line per name at most).
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    // Stores frame (retained) under name, replacing an earlier one; null is ignored.
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();

private:
    struct Entry {
        SpriteFrame* frame = nullptr;  // one reference
        std::string atlas;             // full path of the atlas that added it, "" if none
    };

    SpriteFrameCache() = default;
    ~SpriteFrameCache();
    std::string atlasPathFor(const std::string& plistName) const;
    void store(SpriteFrame* frame, const std::string& name, const std::string& atlas);
    std::size_t addFrames(const ValueMap& frames, Texture2D* texture, const std::string& atlas);

    std::unordered_map<std::string, Entry> frames_;
    std::unordered_map<std::string, std::string> atlasPathOf_;  // plist name as given -> path
    std::set<std::string> loadedAtlases_;                       // full paths
    std::set<std::string> reported_;
};

}  // namespace eng
