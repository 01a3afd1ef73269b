// An offscreen frame of a sprite scene, read back pixel by pixel: placement by
// anchor, z-order overlap, opacity, mirroring, clean-up of a removed sprite,
// and the PNG written from it.

#include <gtest/gtest.h>

#include <cstdlib>

#include "OffscreenStage.h"
#include "TestDriver.h"
#include "backend/Backend.h"
#include "scene/Scene.h"
#include "scene/Sprite.h"
#include "scene/Texture2D.h"

namespace {

using eng::Color4B;
using eng::backend::Image;

// Design points map 1:1 to pixels offscreen.
Color4B at(const Image& frame, int x, int yUp) { return testsupport::pixelAt(frame, x, yUp); }

bool near(Color4B a, Color4B b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// Left half red, right half blue: shows which way round a sprite is drawn.
eng::Texture2D* twoToneTexture() {
    Image image = Image::filled(40, 20, {255, 0, 0, 255});
    for (int y = 0; y < 20; ++y)
        for (int x = 20; x < 40; ++x) image.setPixel(x, y, {0, 0, 255, 255});
    return eng::Texture2D::create(image);
}

class SpriteSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(stage_.error().empty()) << stage_.error();
        scene_ = stage_.scene();
    }
    Image draw() { return stage_.draw(); }
    eng::Sprite* addSprite(eng::Vec2 position, int z = 0) {
        eng::Sprite* sprite = eng::Sprite::createWithTexture(twoToneTexture());
        sprite->setPosition(position);
        scene_->addChild(sprite, z);
        return sprite;
    }
    testsupport::OffscreenStage stage_{{20, 20, 20, 255}};
    eng::Scene* scene_ = nullptr;
};

TEST_F(SpriteSceneTest, SpritesLandWhereTheirAnchorsSay) {
    addSprite({100, 100});                          // centred anchor
    addSprite({300, 300})->setAnchorPoint({0, 0});  // lower-left corner at the point
    Image frame = draw();
    ASSERT_EQ(frame.width, 750);
    ASSERT_EQ(frame.height, 1334);
    EXPECT_TRUE(near(at(frame, 85, 100), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(frame, 115, 100), {0, 0, 255, 255}));
    EXPECT_TRUE(near(at(frame, 121, 100), {20, 20, 20, 255}));
    EXPECT_TRUE(near(at(frame, 305, 305), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(frame, 335, 318), {0, 0, 255, 255}));
    EXPECT_TRUE(near(at(frame, 299, 305), {20, 20, 20, 255}));
}

TEST_F(SpriteSceneTest, HigherZDrawsOnTopAndMirroringSwapsSides) {
    addSprite({200, 200}, 2);
    eng::Sprite* under = addSprite({210, 200}, 1);  // its red left half hides under the top one
    under->setScaleX(-1);                           // now blue on the left, red on the right
    Image frame = draw();
    EXPECT_TRUE(near(at(frame, 185, 200), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(frame, 215, 200), {0, 0, 255, 255})) << "top sprite's blue half";
    EXPECT_TRUE(near(at(frame, 228, 200), {255, 0, 0, 255})) << "mirrored sprite shows red right";
}

TEST_F(SpriteSceneTest, OpacityBlendsAndRemovedSpritesVanish) {
    eng::Sprite* faded = addSprite({400, 400});
    faded->setOpacity(128);
    eng::Sprite* gone = addSprite({500, 500});
    Image frame = draw();
    Color4B blended = at(frame, 385, 400);
    EXPECT_NEAR(blended.r, (255 + 20) / 2, 4);
    EXPECT_NEAR(blended.g, 20 / 2, 4);
    gone->removeFromParent();
    frame = draw();
    EXPECT_TRUE(near(at(frame, 500, 500), {20, 20, 20, 255}));
}

TEST_F(SpriteSceneTest, SpriteWithoutPictureDrawsNothingAndScreenshotRoundTrips) {
    scene_->addChild(eng::Sprite::create("no/such/image.png"));
    addSprite({60, 60});
    Image frame = draw();
    std::string dir = testsupport::makeTempDir("shot");
    std::string path = dir + "/frame.png";
    ASSERT_TRUE(eng::backend::Backend::get().images().savePng(frame, path));
    Image loaded = eng::backend::Backend::get().images().load(path);
    ASSERT_EQ(loaded.width, 750);
    ASSERT_EQ(loaded.height, 1334);
    EXPECT_TRUE(near(at(loaded, 50, 60), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(loaded, 375, 667), {20, 20, 20, 255}));
    testsupport::removeTree(dir);
}

}  // namespace
