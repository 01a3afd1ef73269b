// The texture, sprite-frame and animation caches: an atlas written by the test
// (a PNG and its plist in a temporary resource root) gives the right frames,
// unloading it removes them, and textures live as long as someone holds them.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backend/Backend.h"
#include "backend/sdl/SdlBackend.h"
#include "base/AutoreleasePool.h"
#include "io/AnimationCache.h"
#include "io/FileUtils.h"
#include "io/SpriteFrameCache.h"
#include "io/TextureCache.h"
#include "scene/Animation.h"
#include "scene/SpriteFrame.h"
#include "scene/Texture2D.h"

namespace fs = std::filesystem;
using namespace eng;

namespace {

// Creates missing folders first, so a test can name a nested path directly. The stream is a
// temporary that closes at the end of its statement, so the file is complete when this returns.
void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Names and fields go into the XML unescaped, so they must not contain characters such as & or <.
std::string frameEntry(const std::string& name, const std::string& fields) {
    return "<key>" + name + "</key><dict>" + fields + "</dict>";
}

// Turns pairs into plist entries in the given order: {"x", 32} becomes a key x followed by the
// integer 32. Leaving a pair out is how a test makes a frame with a missing field.
std::string integers(std::initializer_list<std::pair<const char*, int>> values) {
    std::string xml;
    for (const auto& [key, value] : values) {
        xml +=
            std::string("<key>") + key + "</key><integer>" + std::to_string(value) + "</integer>";
    }
    return xml;
}

// The texture is named relative to the folder of the plist, so "menu.png" in imgs/pics stands for
// imgs/pics/menu.png.
std::string atlasPlist(const std::string& texture, const std::string& frames) {
    return "<plist version=\"1.0\"><dict><key>texture</key><string>" + texture +
           "</string><key>frames</key><dict>" + frames + "</dict></dict></plist>";
}

// Counts line ends, so text after the last newline does not count as a line.
int stderrLines(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

// A resource root holding imgs/pics/menu.png (64 x 32) and its atlas, decoded
// by the real image backend.
class CachesTest : public ::testing::Test {
protected:
    static constexpr const char* kAtlas = "imgs/pics/menu.plist";
    static constexpr const char* kImage = "imgs/pics/menu.png";

    void SetUp() override {
        char pattern[] = "/tmp/caches-XXXXXX";
        root_ = mkdtemp(pattern);
        // The backend comes first because the picture below is written with its image codec, and
        // the resource root is set before any test loads by a relative name.
        backend::Backend::install(backend::createSdlBackend());
        FileUtils::getInstance()->setResourceRoot(root_.string());
        fs::create_directories(root_ / "imgs/pics");
        ASSERT_TRUE(backend::Backend::get().images().savePng(
            backend::Image::filled(64, 32, {200, 100, 50, 255}), (root_ / kImage).string()));
        // Two frames are good and three are bad against the 64 x 32 picture: outside.png would
        // reach column 60 + 10 = 70, no-width.png lacks w, and negative.png starts at -1.
        // trimmed.png is a 10 x 12 cutout of a 16 x 16 original, moved by (1, -2).
        writeFile(root_ / kAtlas,
                  atlasPlist(
                      "menu.png",
                      frameEntry("play.png", integers({{"x", 0}, {"y", 0}, {"w", 32}, {"h", 16}})) +
                          frameEntry("trimmed.png", integers({{"x", 32},
                                                              {"y", 4},
                                                              {"w", 10},
                                                              {"h", 12},
                                                              {"sourceW", 16},
                                                              {"sourceH", 16},
                                                              {"offsetX", 1},
                                                              {"offsetY", -2}})) +
                          frameEntry("outside.png",
                                     integers({{"x", 60}, {"y", 0}, {"w", 10}, {"h", 4}})) +
                          frameEntry("no-width.png", integers({{"x", 0}, {"y", 0}, {"h", 4}})) +
                          frameEntry("negative.png",
                                     integers({{"x", -1}, {"y", 0}, {"w", 4}, {"h", 4}}))));
    }
    void TearDown() override {
        // The caches go first so that they let go of their references; draining the pool then
        // drops the pending ones. Only after that may the backend be removed, and the files go
        // last.
        AnimationCache::destroyInstance();
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
        // Textures must go while the backend that made them is still installed.
        AutoreleasePool::current().drain();
        backend::Backend::install(nullptr);
        FileUtils::destroyInstance();
        fs::remove_all(root_);
    }
    static SpriteFrameCache* frames() { return SpriteFrameCache::getInstance(); }
    static TextureCache* textures() { return TextureCache::getInstance(); }
    // Swallows the line about the bad frames, which each first load of this atlas prints, and
    // hands back only whether the load worked. For tests that are not about the message.
    bool loadAtlasQuietly() {
        testing::internal::CaptureStderr();
        bool loaded = frames()->addSpriteFramesWithFile(kAtlas);
        testing::internal::GetCapturedStderr();
        return loaded;
    }

    fs::path root_;
};

TEST_F(CachesTest, AtlasFramesHaveTheirRectsAndShareTheAtlasTexture) {
    testing::internal::CaptureStderr();
    ASSERT_TRUE(frames()->addSpriteFramesWithFile(kAtlas));
    std::string err = testing::internal::GetCapturedStderr();
    // The three bad frames share one message, and they do not make the load fail.
    EXPECT_EQ(stderrLines(err), 1) << "one line about the three bad frames: " << err;
    EXPECT_TRUE(frames()->isSpriteFramesWithFileLoaded(kAtlas));

    Texture2D* texture = textures()->getTextureForKey(kImage);
    ASSERT_NE(texture, nullptr) << "the image is cached under the plist's folder";
    EXPECT_EQ(texture->getPixelsWide(), 64);
    EXPECT_EQ(texture->getPixelsHigh(), 32);

    struct Case {
        const char* name;
        Rect rect;
        Size original;
        Vec2 offset;
    } cases[] = {
        {"play.png", Rect(0, 0, 32, 16), Size(32, 16), Vec2(0, 0)},
        {"trimmed.png", Rect(32, 4, 10, 12), Size(16, 16), Vec2(1, -2)},
    };
    // For play.png, which has no source size or offset, the original size falls back to the
    // frame's own 32 x 16 and the offset to zero. Comparing texture pointers shows that the frames
    // share one texture and hold no copies.
    for (const Case& c : cases) {
        SpriteFrame* frame = frames()->getSpriteFrameByName(c.name);
        ASSERT_NE(frame, nullptr) << c.name;
        EXPECT_EQ(frame->getRect(), c.rect) << c.name;
        EXPECT_EQ(frame->getOriginalSize(), c.original) << c.name;
        EXPECT_EQ(frame->getOffset(), c.offset) << c.name;
        EXPECT_EQ(frame->getTexture(), texture) << c.name;
    }
    // Looking up an unknown name prints a line, so the output is captured to keep the test log
    // quiet. Bad frames are left out whole, not cut down to the part that fits.
    testing::internal::CaptureStderr();
    for (const char* bad : {"outside.png", "no-width.png", "negative.png"}) {
        EXPECT_EQ(frames()->getSpriteFrameByName(bad), nullptr) << bad;
    }
    testing::internal::GetCapturedStderr();
}

TEST_F(CachesTest, LoadingTheSameAtlasAgainDoesNothing) {
    ASSERT_TRUE(loadAtlasQuietly());
    // A frame without a texture serves as a marker. It takes the place of play.png, so a second
    // real load would show by putting the atlas's frame back.
    SpriteFrame* mine = SpriteFrame::create(nullptr, Rect(0, 0, 1, 1));
    frames()->addSpriteFrame(mine, "play.png");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(frames()->addSpriteFramesWithFile(kAtlas));
    // Silence matters here: reading the plist again would bring back the message about its bad
    // frames.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(frames()->getSpriteFrameByName("play.png"), mine);
    EXPECT_EQ(textures()->count(), 1u);
}

TEST_F(CachesTest, RemovingAnAtlasRemovesOnlyTheFramesItStillOwns) {
    ASSERT_TRUE(loadAtlasQuietly());
    SpriteFrame* mine = SpriteFrame::create(nullptr, Rect(0, 0, 1, 1));
    frames()->addSpriteFrame(mine, "trimmed.png");  // replaces the atlas's frame
    frames()->addSpriteFrame(mine, "mine");

    // Removal has to look at which frame is stored, not just at the name. trimmed.png is still
    // listed in the plist, but the cache now holds the test's frame under it, so that entry stays;
    // play.png is still the atlas's own and goes.
    frames()->removeSpriteFramesFromFile(kAtlas);
    EXPECT_FALSE(frames()->isSpriteFramesWithFileLoaded(kAtlas));
    testing::internal::CaptureStderr();
    EXPECT_EQ(frames()->getSpriteFrameByName("play.png"), nullptr);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(frames()->getSpriteFrameByName("trimmed.png"), mine);
    EXPECT_EQ(frames()->getSpriteFrameByName("mine"), mine);

    ASSERT_TRUE(loadAtlasQuietly());
    EXPECT_NE(frames()->getSpriteFrameByName("play.png"), nullptr) << "loads again after removal";
}

TEST_F(CachesTest, ATextureStaysAliveWhileAFrameRetainsIt) {
    ASSERT_TRUE(loadAtlasQuietly());
    SpriteFrame* frame = frames()->getSpriteFrameByName("play.png");
    // Without this reference the frame would be freed once the atlas is removed and the pool
    // drained, and the checks below would read freed memory.
    frame->retain();
    frames()->removeSpriteFramesFromFile(kAtlas);
    textures()->removeAllTextures();
    // Pending autoreleases still count as references. Draining settles them, so the counts below
    // show only real holders: the test holds the frame, and the frame holds the texture.
    AutoreleasePool::current().drain();

    EXPECT_EQ(textures()->count(), 0u);
    ASSERT_NE(frame->getTexture(), nullptr);
    EXPECT_EQ(frame->getTexture()->getReferenceCount(), 1u) << "only the frame holds it now";
    EXPECT_EQ(frame->getTexture()->getPixelsWide(), 64);
    EXPECT_EQ(frame->getReferenceCount(), 1u);
    // Balances the retain above. It is the last reference, so the frame goes and lets go of its
    // texture here, while the backend that made it is still installed.
    frame->release();
}

TEST_F(CachesTest, TexturesLoadOnceAndAreFoundByNameOrFullPath) {
    Texture2D* texture = textures()->addImage(kImage);
    ASSERT_NE(texture, nullptr);
    const std::string fullPath = (root_ / kImage).string();
    // With imgs as a search path, "pics/menu.png" also leads to the file already loaded. It is
    // added after the first load, so the original name must keep working when the search paths
    // change.
    FileUtils::getInstance()->addSearchPath("imgs");
    EXPECT_EQ(textures()->addImage(kImage), texture);
    EXPECT_EQ(textures()->addImage(fullPath), texture);
    EXPECT_EQ(textures()->addImage("pics/menu.png"), texture) << "same file, another name";
    EXPECT_EQ(textures()->count(), 1u);
    EXPECT_EQ(textures()->getTextureForKey(fullPath), texture);

    // The texture was loaded by its relative name and is removed by its full path, so removal must
    // follow the file and not the spelling. A second removal finds nothing and returns false.
    EXPECT_TRUE(textures()->removeTextureForKey(fullPath));
    EXPECT_EQ(textures()->getTextureForKey(kImage), nullptr) << "every name goes with it";
    EXPECT_EQ(textures()->getTextureForKey("pics/menu.png"), nullptr);
    EXPECT_FALSE(textures()->removeTextureForKey(kImage));

    Texture2D* again = textures()->addImage(kImage);
    ASSERT_NE(again, nullptr);
    // Removal by pointer needs no name and must leave the cache just as empty.
    textures()->removeTexture(again);
    EXPECT_EQ(textures()->count(), 0u);
}

TEST_F(CachesTest, MissingOrUndecodableImagesGiveNullAndOneLineEach) {
    writeFile(root_ / "broken.png", "not a png at all");
    for (const char* name : {"missing.png", "broken.png", "../outside.png"}) {
        // Each name is tried twice: the first failure prints one line, the repeat prints none but
        // still gives null. This keeps a picture that is asked for again and again from flooding
        // the output.
        for (int attempt = 0; attempt < 2; ++attempt) {
            testing::internal::CaptureStderr();
            EXPECT_EQ(textures()->addImage(name), nullptr) << name;
            std::string err = testing::internal::GetCapturedStderr();
            EXPECT_EQ(stderrLines(err), attempt == 0 ? 1 : 0) << name << ": " << err;
        }
    }
    EXPECT_EQ(textures()->count(), 0u);
}

TEST_F(CachesTest, UnusableAtlasesLoadNothingAndSaySo) {
    // Each plist fails at a later step than the one before: this one cannot be parsed, the next
    // parses but names no texture, and the last is well formed but its picture does not exist.
    writeFile(root_ / "imgs/garbage.plist", "\x01\x02 not xml");
    writeFile(root_ / "imgs/no-texture.plist",
              "<plist><dict><key>frames</key><dict/></dict></plist>");
    // The frame itself is valid, so only the missing picture can keep it out of the cache.
    writeFile(root_ / "imgs/lost-image.plist",
              atlasPlist("gone.png",
                         frameEntry("a", integers({{"x", 0}, {"y", 0}, {"w", 1}, {"h", 1}}))));
    for (const char* atlas : {"imgs/missing.plist", "imgs/garbage.plist", "imgs/no-texture.plist",
                              "imgs/lost-image.plist"}) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(frames()->addSpriteFramesWithFile(atlas)) << atlas;
        std::string err = testing::internal::GetCapturedStderr();
        // The message has to name the atlas, so that the failing file can be found from the output
        // alone.
        EXPECT_NE(err.find(atlas), std::string::npos) << atlas << ": " << err;
        EXPECT_FALSE(frames()->isSpriteFramesWithFileLoaded(atlas)) << atlas;
    }
    // Shows that the atlas with the lost picture left no frame behind, and that two lookups of the
    // same missing name print a single line.
    testing::internal::CaptureStderr();
    EXPECT_EQ(frames()->getSpriteFrameByName("a"), nullptr);
    EXPECT_EQ(frames()->getSpriteFrameByName("a"), nullptr);
    EXPECT_EQ(stderrLines(testing::internal::GetCapturedStderr()), 1) << "one line per name";
}

TEST_F(CachesTest, AnAnimationFrameFromAFileIsTheWholeImage) {
    Animation* animation = Animation::create();
    animation->addSpriteFrameWithFile(kImage);
    testing::internal::CaptureStderr();
    // A file that cannot be loaded adds no frame, not even a null one, so the count below stays at
    // 1.
    animation->addSpriteFrameWithFile("missing.png");
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(animation->getFrames().size(), 1u);
    EXPECT_EQ(animation->getFrames()[0]->getRect(), Rect(0, 0, 64, 32));
    // The frame uses the texture held by the texture cache, so other users of the same file share
    // it.
    EXPECT_EQ(animation->getFrames()[0]->getTexture(), textures()->getTextureForKey(kImage));
}

// Logic that needs no pixels runs on the do-nothing backend.
class NullBackendCaches : public ::testing::Test {
protected:
    // The cache lets go of its animations before the pool drains, so nothing made in one test is
    // carried into the next. This fixture installs no backend of its own.
    void TearDown() override {
        AnimationCache::destroyInstance();
        AutoreleasePool::current().drain();
    }
};

TEST_F(NullBackendCaches, AnEmptyImageGivesAValidTextureThatDrawsNothing) {
    // An empty picture is not an error: the texture object exists, but its id is 0 and its size is
    // zero. The 3 x 2 picture after it shows that even the do-nothing backend gives real pictures
    // a nonzero id.
    Texture2D* empty = Texture2D::create(backend::Image());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getId(), 0u);
    EXPECT_EQ(empty->getContentSize(), Size(0, 0));

    Texture2D* texture = Texture2D::create(backend::Image::filled(3, 2, colors::WHITE));
    EXPECT_NE(texture->getId(), 0u);
    EXPECT_EQ(texture->getPixelsWide(), 3);
    EXPECT_EQ(texture->getContentSize(), Size(3, 2));
}

TEST_F(NullBackendCaches, AnimationsHoldTheirFramesAndTimeThem) {
    Texture2D* texture = Texture2D::create(backend::Image::filled(8, 8, colors::WHITE));
    SpriteFrame* a = SpriteFrame::create(texture, Rect(0, 0, 4, 4));
    SpriteFrame* b = SpriteFrame::create(texture, Rect(4, 0, 4, 4));
    // Three is one reference from create, pending until the pool drains, plus one for each of the
    // two frames.
    EXPECT_EQ(texture->getReferenceCount(), 3u) << "each frame retains its texture";

    // The null entry is dropped, leaving two frames, so the duration is 2 x 0.1 = 0.2 seconds. The
    // three loops are not multiplied in; the duration is that of a single run.
    Animation* animation = Animation::createWithSpriteFrames({a, b, nullptr}, 0.1f, 3);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->getFrames().size(), 2u);
    EXPECT_EQ(a->getReferenceCount(), 2u);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.2f);
    EXPECT_EQ(animation->getLoops(), 3u);
    EXPECT_FALSE(animation->getRestoreOriginalFrame());
    // A negative delay counts as zero, so the duration cannot go below zero.
    animation->setDelayPerUnit(-1);
    EXPECT_EQ(animation->getDuration(), 0.0f);

    // The same factory also takes a RefVector; one frame at 0.5 gives a duration of 0.5.
    RefVector<SpriteFrame> list{b};
    EXPECT_EQ(Animation::createWithSpriteFrames(list, 0.5f)->getDuration(), 0.5f);
}

TEST_F(NullBackendCaches, TheAnimationCacheRetainsAndReplaces) {
    AnimationCache* cache = AnimationCache::getInstance();
    Animation* first = Animation::create();
    Animation* second = Animation::create();
    cache->addAnimation(first, "spin");
    // One reference is the pending one from create, the other is the cache's. Replacing the entry
    // must give back only the cache's, which leaves 1.
    EXPECT_EQ(first->getReferenceCount(), 2u);
    cache->addAnimation(second, "spin");
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(cache->getAnimation("spin"), second);
    cache->addAnimation(second, "spin");  // the same one again must not free it
    // Still 2: adding the stored animation again neither leaks a reference nor drops one.
    EXPECT_EQ(second->getReferenceCount(), 2u);
    cache->removeAnimation("spin");
    EXPECT_EQ(cache->getAnimation("spin"), nullptr);
    EXPECT_EQ(second->getReferenceCount(), 1u);
}

}  // namespace
