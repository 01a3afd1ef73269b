/*
 * Keeps sprite frames under names shared by the whole program and hands them out as borrowed
 * pointers. Loading an atlas goes from plist name to full path, to parsed map, to texture, to one
 * frame per entry, and store() puts each into the map. An entry owns one reference and remembers
 * the atlas path it came from, so unloading an atlas takes back just the names it still owns.
 * Loaded atlases are tracked by full path, so two names for one file count as one atlas.
 */
#include "io/SpriteFrameCache.h"

#include <optional>

#include "io/FileUtils.h"
#include "io/TextureCache.h"
#include "platform/Log.h"
#include "scene/SpriteFrame.h"
#include "scene/Texture2D.h"

namespace eng {

namespace {

SpriteFrameCache*& instanceSlot() {
    static SpriteFrameCache* instance = nullptr;
    return instance;
}

// Only real numbers count: a field holding text such as "12" gives nothing, just like a missing
// one.
std::optional<float> numberAt(const ValueMap& map, const std::string& key) {
    auto found = map.find(key);
    if (found == map.end()) return std::nullopt;
    Value::Type type = found->second.getType();
    if (type != Value::Type::INTEGER && type != Value::Type::FLOAT) return std::nullopt;
    return found->second.asFloat();
}

// The frame described by one atlas entry, or nothing when the entry is wrong
// or reaches outside the image.
SpriteFrame* frameFromEntry(const ValueMap& entry, Texture2D* texture) {
    std::optional<float> x = numberAt(entry, "x"), y = numberAt(entry, "y");
    std::optional<float> w = numberAt(entry, "w"), h = numberAt(entry, "h");
    // The rectangle is mandatory, with zero allowed for the position but not for the size. The
    // source size and offset further down are optional.
    if (!x || !y || !w || !h || *x < 0 || *y < 0 || *w <= 0 || *h <= 0) return nullptr;
    // The far edge may touch the image border: in an image 64 pixels wide, x 48 with w 16 passes
    // and w 17 is refused.
    if (*x + *w > texture->getPixelsWide() || *y + *h > texture->getPixelsHigh()) return nullptr;
    // Without a source size the frame counts as untrimmed, so its original size is the rectangle's
    // own.
    Size original(numberAt(entry, "sourceW").value_or(*w), numberAt(entry, "sourceH").value_or(*h));
    Vec2 offset(numberAt(entry, "offsetX").value_or(0), numberAt(entry, "offsetY").value_or(0));
    return SpriteFrame::create(texture, Rect(*x, *y, *w, *h), original, offset);
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    SpriteFrameCache*& instance = instanceSlot();
    if (!instance) instance = new SpriteFrameCache();
    return instance;
}

void SpriteFrameCache::destroyInstance() {
    SpriteFrameCache*& instance = instanceSlot();
    delete instance;
    instance = nullptr;
}

SpriteFrameCache::~SpriteFrameCache() { removeSpriteFrames(); }

// A name that has loaded an atlas keeps the path it had then. Unloading by that name therefore
// still finds the right atlas if FileUtils would now resolve it elsewhere.
std::string SpriteFrameCache::atlasPathFor(const std::string& plistName) const {
    auto known = atlasPathOf_.find(plistName);
    if (known != atlasPathOf_.end()) return known->second;
    return FileUtils::getInstance()->fullPathForFilename(plistName);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plistName) const {
    std::string path = atlasPathFor(plistName);
    return !path.empty() && loadedAtlases_.count(path) != 0;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName) {
    std::string path = atlasPathFor(plistName);
    if (path.empty()) {
        writeStandardError("cubetumble: sprite frames: atlas " + plistName + " not found\n");
        return false;
    }
    if (loadedAtlases_.count(path)) return true;
    ValueMap atlas = FileUtils::getInstance()->getValueMapFromFile(path);
    // A missing key reads as a default Value, so the type test below also covers an atlas without
    // a texture entry.
    const Value& textureName = atlas["texture"];
    const ValueMap& frames = atlas["frames"].asValueMap();
    if (textureName.getType() != Value::Type::STRING || textureName.asString().empty()) {
        writeStandardError("cubetumble: sprite frames: atlas " + plistName + " names no texture\n");
        return false;
    }
    // The folder comes from the name as given, not from the full path, so the image is looked up
    // the same way as the plist: "ui/main.plist" with texture "main.png" asks for "ui/main.png".
    std::string folder = FileUtils::directoryOf(plistName);
    std::string textureKey = (folder.empty() ? "" : folder + "/") + textureName.asString();
    Texture2D* texture = TextureCache::getInstance()->addImage(textureKey);
    if (!texture) {
        writeStandardError("cubetumble: sprite frames: atlas " + plistName +
                           " has no usable image " + textureKey + "\n");
        return false;
    }
    // Bad entries cost only themselves: with 10 listed and 8 usable, 8 are stored, the message
    // says 2 and the atlas still counts as loaded.
    std::size_t added = addFrames(frames, texture, path);
    if (added != frames.size()) {
        writeStandardError("cubetumble: sprite frames: atlas " + plistName + ": skipped " +
                           std::to_string(frames.size() - added) +
                           " frame(s) with a missing, negative or out-of-image rectangle\n");
    }
    // Reached only once the image is there, so an atlas that failed earlier can be tried again.
    loadedAtlases_.insert(path);
    atlasPathOf_[plistName] = path;
    return true;
}

std::size_t SpriteFrameCache::addFrames(const ValueMap& frames, Texture2D* texture,
                                        const std::string& atlas) {
    std::size_t added = 0;
    for (const auto& [name, description] : frames) {
        SpriteFrame* frame = frameFromEntry(description.asValueMap(), texture);
        if (!frame) continue;
        store(frame, name, atlas);
        ++added;
    }
    return added;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plistName) {
    std::string path = atlasPathFor(plistName);
    // Erasing the path doubles as the test that this atlas is loaded; if not, no frame is touched.
    if (path.empty() || !loadedAtlases_.erase(path)) return;
    std::erase_if(atlasPathOf_, [&](const auto& entry) { return entry.second == path; });
    std::vector<SpriteFrame*> dropped;
    std::erase_if(frames_, [&](const auto& entry) {
        // The entry's atlas is the last one to store that name, so a frame replaced by another
        // atlas or by addSpriteFrame stays.
        if (entry.second.atlas != path) return false;
        dropped.push_back(entry.second.frame);
        return true;
    });
    // Released after both maps are settled, so nothing a release sets off can meet a half-finished
    // erase.
    for (SpriteFrame* frame : dropped) frame->release();
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
    auto found = frames_.find(name);
    if (found != frames_.end()) return found->second.frame;
    if (reported_.insert(name).second)
        writeStandardError("cubetumble: sprite frames: no frame named " + name + "\n");
    return nullptr;
}

void SpriteFrameCache::store(SpriteFrame* frame, const std::string& name,
                             const std::string& atlas) {
    // Retain comes before the old frame's release: storing the same frame again under its name
    // would otherwise drop what may be its last reference.
    frame->retain();
    Entry& entry = frames_[name];
    SpriteFrame* old = entry.frame;
    entry = Entry{frame, atlas};
    if (old) old->release();
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (frame) store(frame, name, "");
}

// The atlas stays marked as loaded, so adding it again does not bring this frame back until the
// atlas itself is removed.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto found = frames_.find(name);
    if (found == frames_.end()) return;
    SpriteFrame* frame = found->second.frame;
    frames_.erase(found);
    frame->release();
}

void SpriteFrameCache::removeSpriteFrames() {
    std::unordered_map<std::string, Entry> old;
    // The map is emptied by the swap before the first release, so the cache already looks empty to
    // any code a release runs.
    old.swap(frames_);
    loadedAtlases_.clear();
    atlasPathOf_.clear();
    for (auto& [name, entry] : old) entry.frame->release();
}

}  // namespace eng
