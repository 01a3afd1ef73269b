// The atlas reader (sprite frames from a property list beside an image) on any bytes, through
// the file and caches the game uses. Every frame it keeps lies inside its image, and unloading
// the atlas removes every frame it added. Images decode to a fixed picture (FixedImageBackend);
// the image names the game's atlases use exist as files, so real atlases load.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/AutoreleasePool.h"
#include "io/FileUtils.h"
#include "io/PlistReader.h"
#include "io/SpriteFrameCache.h"
#include "io/TextureCache.h"
#include "scene/SpriteFrame.h"
#include "scene/Texture2D.h"
#include "support/FixedImageBackend.h"
#include "support/FuzzCheck.h"
#include "support/ScratchFolder.h"

namespace {

constexpr const char* kAtlas = "imgs/pics/atlas.plist";
// Textures are kept between inputs, as in the game (a load copies a 16 MB picture); dropping
// them now and then keeps the cache's note of missing names from growing for ever.
constexpr int kInputsPerTextureCache = 65536;

void checkFrame(const eng::SpriteFrame& frame) {
    const eng::Rect& rect = frame.getRect();
    const eng::Texture2D* texture = frame.getTexture();
    fuzzing::check(texture != nullptr, "a frame has its texture");
    fuzzing::check(rect.origin.x >= 0 && rect.origin.y >= 0 && rect.size.width > 0 &&
                       rect.size.height > 0 &&
                       rect.origin.x + rect.size.width <= texture->getPixelsWide() &&
                       rect.origin.y + rect.size.height <= texture->getPixelsHigh(),
                   "a frame lies inside its image");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quietStandardError();
    fuzzing::FixedImageBackend::install();
    const fuzzing::ScratchFolder& scratch = fuzzing::ScratchFolder::get();
    for (const char* image : {"menu.png", "game.png", "common.png", "help.png", "atlas.png"}) {
        scratch.write(std::string("imgs/pics/") + image, "");
    }
    eng::FileUtils::getInstance()->setResourceRoot(scratch.path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static int inputs = 0;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzzing::ScratchFolder::get().write(kAtlas, bytes);

    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    bool loaded = cache->addSpriteFramesWithFile(kAtlas);
    fuzzing::check(loaded == cache->isSpriteFramesWithFileLoaded(kAtlas),
                   "a load is reported as it happened");
    // The names the file holds, read the same way; each is a frame now, or was refused.
    eng::ValueMap atlas = eng::PlistReader::parseValueMap(bytes);
    const eng::ValueMap& frames = atlas["frames"].asValueMap();
    for (const auto& [name, entry] : frames) {
        if (eng::SpriteFrame* frame = cache->getSpriteFrameByName(name)) checkFrame(*frame);
    }
    cache->removeSpriteFramesFromFile(kAtlas);
    fuzzing::check(!cache->isSpriteFramesWithFileLoaded(kAtlas), "an unloaded atlas is gone");
    for (const auto& [name, entry] : frames) {
        fuzzing::check(cache->getSpriteFrameByName(name) == nullptr,
                       "unloading removes every frame of the atlas");
    }

    eng::SpriteFrameCache::destroyInstance();
    if (++inputs % kInputsPerTextureCache == 0) eng::TextureCache::destroyInstance();
    eng::AutoreleasePool::current().drain();
    return 0;
}
