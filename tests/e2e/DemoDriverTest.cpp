// The test driver on the demonstration: boot offscreen, step fixed frames,
// find nodes, inject input, capture pixels.

#include <gtest/gtest.h>

#include "TestDriver.h"
#include "app/DemoApplication.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListener.h"
#include "core/Touch.h"
#include "scene/Label.h"
#include "scene/Scene.h"

namespace {

std::unique_ptr<eng::Application> makeDemo() {
    return std::make_unique<cubetumble::DemoApplication>();
}

TEST(DemoDriverTest, BootsOffscreenAndTheRunningActionMovesThePiece) {
    testsupport::TestDriver driver(makeDemo);
    ASSERT_TRUE(driver.launched());
    // The piece is recognised only by its local z-order of 1, so changing the demonstration's
    // layering can break this lookup.
    eng::Node* piece = driver.find([](eng::Node* n) { return n->getLocalZOrder() == 1; });
    ASSERT_NE(piece, nullptr);
    float startY = piece->getPositionY();
    driver.stepSeconds(1.0);
    // A steady fall of 420 points in 2 s covers 210 in the one second stepped; y grows upwards,
    // hence the minus.
    EXPECT_NEAR(piece->getPositionY(), startY - 210, 0.5f) << "half of a 2 s, 420-point fall";

    // The cast gives null for nodes of other types, so only labels pass the filter.
    auto labels = driver.findAll([](eng::Node* n) { return dynamic_cast<eng::Label*>(n); });
    EXPECT_EQ(labels.size(), 2u);
    eng::backend::Image frame = driver.capture();
    ASSERT_EQ(frame.width, 750);
    ASSERT_EQ(frame.height, 1334);
}

TEST(DemoDriverTest, InjectedTouchesAndKeysReachListenersInDesignPoints) {
    testsupport::TestDriver driver(makeDemo);
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    std::vector<eng::Vec2> seen;
    std::vector<eng::KeyCode> keys;
    auto* touches = eng::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [&](eng::Touch* t, eng::Event*) {
        seen.push_back(t->getLocation());
        // Claims the touch; a one-by-one listener that declines it is not told of its end, and
        // seen would then hold one point.
        return true;
    };
    touches->onTouchEnded = [&](eng::Touch* t, eng::Event*) { seen.push_back(t->getLocation()); };
    auto* keyboard = eng::EventListenerKeyboard::create();
    keyboard->onKeyPressed = [&](eng::KeyCode code, eng::Event*) { keys.push_back(code); };
    auto* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    // Both listeners must be registered before the input below, as they record only what arrives
    // afterwards.
    dispatcher->addEventListenerWithSceneGraphPriority(touches, scene);
    dispatcher->addEventListenerWithSceneGraphPriority(keyboard, scene);

    driver.swipe({100, 1000}, {100, 900});
    driver.pressKey(eng::KeyCode::KEY_BACK);
    // One point comes from the beginning and one from the end; no move handler is set, so points
    // in between go unrecorded. This stops the test before the indexing below if either is
    // missing.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], eng::Vec2(100, 1000));
    EXPECT_EQ(seen[1], eng::Vec2(100, 900));
    EXPECT_EQ(keys, (std::vector<eng::KeyCode>{eng::KeyCode::KEY_BACK}));
}

TEST(DemoDriverTest, BackgroundFreezesTheFrameLoopUntilForeground) {
    testsupport::TestDriver driver(makeDemo);
    driver.sendToBackground();
    // The director's own flag is what is checked here; no frame is stepped in either state.
    EXPECT_FALSE(eng::Director::getInstance()->isAnimating());
    driver.bringToForeground();
    EXPECT_TRUE(eng::Director::getInstance()->isAnimating());
}

}  // namespace
