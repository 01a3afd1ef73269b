// Counted holds on atlases and images, and the frame animations built from
// numbered frames. Resources are written by the test into a resource root of
// its own and decoded by the real image backend.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "TestDriver.h"
#include "backend/Backend.h"
#include "backend/sdl/SdlBackend.h"
#include "base/AutoreleasePool.h"
#include "io/AnimationCache.h"
#include "io/FileUtils.h"
#include "io/SpriteFrameCache.h"
#include "io/TextureCache.h"
#include "scene/Animation.h"
#include "services/QxAnimationManager.h"
#include "services/QxTexture.h"
#include "services/QxTextureManager.h"

namespace {

// Runs the texture and animation managers on real files and checks the results in the engine's
// caches as well as in the managers' own counts. The fixture writes one atlas and five images into
// a fresh root before each test. The managers and caches are singletons, so a test starts clean
// only because the teardown before it destroyed them. The paths below are relative to that root
// and double as the keys under which textures and holds are looked up.
constexpr const char* kAtlas = "imgs/pics/game.plist";
constexpr const char* kAtlasImage = "imgs/pics/game.png";
constexpr const char* kOtherImage = "imgs/pics/other.png";
constexpr const char* kPanel = "imgs/bgs/common_panel.png";
constexpr const char* kPicBase = "imgs/bgs/pic";  // pic_0.png and pic_1.png

// Five "spark" frames of 8 x 8 side by side.
std::string sparkAtlas() {
    std::string frames;
    for (int i = 0; i < 5; ++i) {
        // Frame i starts at x = i * 8, so frame 4 covers 32 to 39 and the row exactly fills the 40
        // pixel wide image that SetUp writes.
        frames += "<key>spark_" + std::to_string(i) + ".png</key><dict><key>x</key><integer>" +
                  std::to_string(i * 8) +
                  "</integer><key>y</key><integer>0</integer><key>w</key><integer>8</integer>"
                  "<key>h</key><integer>8</integer></dict>";
    }
    return "<plist version=\"1.0\"><dict><key>texture</key><string>game.png</string>"
           "<key>frames</key><dict>" +
           frames + "</dict></dict></plist>";
}

class TextureManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = testsupport::makeTempDir("textures");
        // The backend has to be installed before its image service is used below to write the PNG
        // files.
        eng::backend::Backend::install(eng::backend::createSdlBackend());
        eng::FileUtils::getInstance()->setResourceRoot(root_);
        // Writing a file does not create its directories, so both must exist before the first
        // save.
        std::filesystem::create_directories(root_ + "/imgs/pics");
        std::filesystem::create_directories(root_ + "/imgs/bgs");
        auto& images = eng::backend::Backend::get().images();
        // Every file gets this same picture, so the tests tell images apart by key and not by
        // content.
        auto image = eng::backend::Image::filled(40, 8, {200, 120, 40, 255});
        for (std::string name :
             {kAtlasImage, kOtherImage, kPanel, "imgs/bgs/pic_0.png", "imgs/bgs/pic_1.png"}) {
            // A failed save ends SetUp here; the test body is then skipped, but TearDown still
            // runs.
            ASSERT_TRUE(images.savePng(image, root_ + "/" + name));
        }
        // The temporary stream closes at the end of this statement, so the atlas is complete on
        // disk before the test reads it.
        std::ofstream(root_ + "/" + kAtlas) << sparkAtlas();
    }
    void TearDown() override {
        // Releasing the texture manager leaves its textures loaded, so the caches are destroyed
        // separately afterwards.
        QxTextureManager::releaseInstance();
        QxAnimationManager::releaseInstance();
        eng::AnimationCache::destroyInstance();
        eng::SpriteFrameCache::destroyInstance();
        eng::TextureCache::destroyInstance();
        // Textures go while the backend that made them is still installed.
        eng::AutoreleasePool::current().drain();
        eng::backend::Backend::install(nullptr);
        eng::FileUtils::destroyInstance();
        testsupport::removeTree(root_);
    }
    static QxTextureManager* manager() { return QxTextureManager::getInstance(); }
    static bool loaded(const std::string& image) {
        return eng::TextureCache::getInstance()->getTextureForKey(image) != nullptr;
    }
    // True only while both the frames and their image are cached; false means that at least one of
    // them is gone.
    static bool atlasLoaded() {
        return eng::SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded(kAtlas) &&
               loaded(kAtlasImage);
    }

    std::string root_;
};

// The same rules for an atlas and a single image.
struct Resource {
    const char* name;
    // Holds are counted under this key; for the atlas it is the plist path, not the image path.
    const char* key;
    // The callbacks hide that an atlas takes two paths and an image one, so a single loop can test
    // both.
    std::function<void()> add;
    std::function<void()> remove;
    std::function<bool()> isLoaded;
};

// The hold count runs 1, 2, 1, 0, stays at 0 after the surplus remove, and is 1 again after the
// last add. If the surplus remove were counted as -1, that add would only reach 0.
TEST_F(TextureManagerTest, AResourceStaysLoadedUntilItsLastHoldIsGivenBack) {
    const Resource resources[] = {
        {"atlas", kAtlas, [] { manager()->addTextureByPlistFile(kAtlas, kAtlasImage); },
         [] { manager()->removeTextureByPlistFile(kAtlas, kAtlasImage); }, atlasLoaded},
        {"image", kPanel, [] { manager()->addTextureByImgFile(kPanel); },
         [] { manager()->removeTextureByImgFile(kPanel); }, [] { return loaded(kPanel); }},
    };
    for (const Resource& r : resources) {
        r.add();
        r.add();
        EXPECT_TRUE(r.isLoaded()) << r.name;
        EXPECT_EQ(manager()->getHoldCount(r.key), 2) << r.name;
        r.remove();
        EXPECT_TRUE(r.isLoaded()) << r.name;
        r.remove();
        EXPECT_FALSE(r.isLoaded()) << r.name;
        EXPECT_EQ(manager()->getHoldCount(r.key), 0) << r.name;
        r.remove();  // one remove too many: nothing
        r.add();     // the record was dropped: a fresh one loads again
        EXPECT_TRUE(r.isLoaded()) << r.name;
        EXPECT_EQ(manager()->getHoldCount(r.key), 1) << r.name;
    }
}

TEST_F(TextureManagerTest, ARemoveWithoutAnAddLeavesOthersResourcesAlone) {
    // Loaded straight through the cache, the panel has no hold in the manager, so the remove must
    // not touch it.
    eng::TextureCache::getInstance()->addImage(kPanel);
    manager()->removeTextureByImgFile(kPanel);
    manager()->removeTextureByKey("never/added.png");
    EXPECT_TRUE(loaded(kPanel));
    manager()->addTextureByImgFile("");
    EXPECT_EQ(manager()->getHoldCount(""), 0) << "an empty name is not filed";
}

// Holds are counted by plist path, so the second add raises the count to 2 without loading the
// other image. Both removes name that other image too, yet the one that has to go is the image
// from the first add.
TEST_F(TextureManagerTest, ALaterAddOfAnAtlasKeepsItsFirstImage) {
    manager()->addTextureByPlistFile(kAtlas, kAtlasImage);
    manager()->addTextureByPlistFile(kAtlas, kOtherImage);
    EXPECT_FALSE(loaded(kOtherImage));
    EXPECT_EQ(manager()->getHoldCount(kAtlas), 2);
    manager()->removeTextureByPlistFile(kAtlas, kOtherImage);
    manager()->removeTextureByPlistFile(kAtlas, kOtherImage);
    EXPECT_FALSE(atlasLoaded()) << "the atlas goes with the image it was loaded with";
}

TEST_F(TextureManagerTest, ARecordCountsItsHolders) {
    // Constructing the record loads the image and counts as the first hold; the retain and two
    // releases then take the count through 2 and 1 to 0.
    QxTexture record(kPanel);
    EXPECT_EQ(record.getRefCount(), 1);
    EXPECT_TRUE(loaded(kPanel));
    EXPECT_EQ(record.textureRetain(), &record);
    record.textureRelease();
    EXPECT_TRUE(loaded(kPanel));
    record.textureRelease();
    EXPECT_EQ(record.getRefCount(), 0);
    EXPECT_FALSE(loaded(kPanel));

    // The same path is cached again, but not by this record, which already unloaded at zero;
    // cleaning it up must leave the new texture alone.
    eng::TextureCache::getInstance()->addImage(kPanel);  // someone else's now
    record.cleanUpTexture();
    EXPECT_TRUE(loaded(kPanel)) << "a record unloads once only";
    EXPECT_EQ(QxTexture("").getRefCount(), 0);
}

TEST_F(TextureManagerTest, ReleasingTheManagerUnloadsNothing) {
    manager()->addTextureByImgFile(kPanel);
    QxTextureManager::releaseInstance();
    EXPECT_TRUE(loaded(kPanel));
    // This call creates a new manager, which knows nothing of the earlier hold although the
    // texture is still cached.
    EXPECT_EQ(manager()->getHoldCount(kPanel), 0);
}

TEST_F(TextureManagerTest, AnAnimationIsCachedByNameWhateverLaterCallsAsk) {
    // The spark frames come from the atlas, so it must be loaded before the animation is first
    // built.
    manager()->addTextureByPlistFile(kAtlas, kAtlasImage);
    QxAnimationManager* animations = QxAnimationManager::getInstance();
    eng::Animation* spark = animations->getAnimationByName("spark", 5, 0.1f);
    ASSERT_NE(spark, nullptr);
    EXPECT_EQ(spark->getFrames().size(), 5u);
    EXPECT_FLOAT_EQ(spark->getDelayPerUnit(), 0.1f);
    EXPECT_EQ(spark->getLoops(), 1u);
    EXPECT_EQ(eng::AnimationCache::getInstance()->getAnimation("spark"), spark);

    // The name alone decides: asking for 2 frames at 0.5 returns the cached animation, still with
    // its 5 frames.
    EXPECT_EQ(animations->getAnimationByName("spark", 2, 0.5f), spark);
    EXPECT_EQ(spark->getFrames().size(), 5u);
    // Only the part before the underscore is used, so spark_0.png finds the animation cached as
    // spark.
    EXPECT_EQ(animations->getAnimationByFirstFrameName("spark_0.png", 1, 1), spark);
    EXPECT_EQ(animations->getAnimationByFirstFrameName("spark", 1, 1), spark)
        << "no underscore: the whole name";
}

TEST_F(TextureManagerTest, OddNamesGiveEmptyAnimations) {
    testing::internal::CaptureStderr();  // the missing frames are reported
    QxAnimationManager* animations = QxAnimationManager::getInstance();
    // Percent signs in a name must be taken as plain text and not as format directives when frame
    // names are built.
    EXPECT_TRUE(animations->getAnimationByName("100%s%n", 3, 0.1f)->getFrames().empty());
    EXPECT_TRUE(animations->getAnimationByName("none", 0, 0.1f)->getFrames().empty());
    EXPECT_TRUE(animations->getAnimationByName("negative", -4, 0.1f)->getFrames().empty());
    testing::internal::GetCapturedStderr();
    // A null name gives no animation at all, unlike the odd names above, which give an empty one.
    EXPECT_EQ(animations->getAnimationByName(nullptr, 3, 0.1f), nullptr);
}

TEST_F(TextureManagerTest, AnimationsFromPicturesAreNewEachTime) {
    QxAnimationManager* animations = QxAnimationManager::getInstance();
    // The base path and a count of 2 lead to pic_0.png and pic_1.png, loaded as whole images
    // without an atlas.
    eng::Animation* first = animations->getAnimationByNameFromPic(kPicBase, 2, 0.25f);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getFrames().size(), 2u);
    EXPECT_FLOAT_EQ(first->getDelayPerUnit(), 0.25f);
    EXPECT_FALSE(first->getRestoreOriginalFrame());
    EXPECT_TRUE(loaded("imgs/bgs/pic_1.png"));
    EXPECT_NE(animations->getAnimationByNameFromPic(kPicBase, 2, 0.25f), first);
    // Nothing is filed under the base path, which is why the second call above had to build
    // another animation.
    EXPECT_EQ(eng::AnimationCache::getInstance()->getAnimation(kPicBase), nullptr);
}

}  // namespace
