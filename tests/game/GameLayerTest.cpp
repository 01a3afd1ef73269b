// The game screen as the booted application shows it: its layout, the three
// counters from creation through a continued and a restarted game, the
// next-piece preview, and the pause and resume guards.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "InGameTest.h"
#include "TestDriver.h"
#include "app/GameScene.h"
#include "board/GameBoard.h"
#include "core/Director.h"
#include "data/GameData.h"
#include "pieces/BaseBlock.h"
#include "pieces/BlockGroupFactory.h"
#include "pieces/Shapes.h"
#include "scene/Label.h"
#include "scene/Scene.h"
#include "screens/GameLayer.h"
#include "screens/LongPressButton.h"
#include "services/QxAnimationManager.h"
#include "services/QxSoundEngine.h"
#include "services/QxTextManager.h"
#include "services/QxTextureManager.h"

namespace {

using testsupport::TestDriver;

// The window size the layout's fractions are taken of, as floats so that a product such as 0.84f *
// kW is not cut to whole points.
constexpr float kW = 750, kH = 1334;

// enterGame goes through the driver's scene change, so a test starts with the first piece dealt
// and its 10 points counted. Tests that need an interrupted game must put it into GameData before
// that call.
class GameLayerTest : public testsupport::InGameTest {
protected:
    // What the mode choice does: a game scene replaces the menu and its game starts.
    GameLayer* enterGame(GAME_MODE mode = GAME_MODE_CLASSIC) { return driver->enterGame(mode); }

    // Level, score and rows as the screen shows them.
    static std::string counters(GameLayer* layer) {
        // Reads the labels and not GameData, so a label that missed an update is caught. The order
        // is level, score, rows: "1 110 2" means level 1, 110 points, two rows.
        return layer->getLevelLabel()->getString() + " " + layer->getScoreLabel()->getString() +
               " " + layer->getLineLabel()->getString();
    }
};

// The position a node's anchor has in the game screen's coordinates.
eng::Vec2 positionInLayer(eng::Node* node) {
    // A node's position is relative to its parent, so the parent does the conversion. The node
    // must therefore have one, and the result equals layer coordinates as long as the layer sits
    // unscaled at the window's origin.
    return node->getParent()->convertToWorldSpace(node->getPosition());
}

TEST_F(GameLayerTest, LayoutPlacesEveryElementAtItsFractionOfTheWindow) {
    GameLayer* layer = enterGame();
    struct Case {
        const char* name;
        eng::Vec2 centre;
    };
    // The fractions are those of each element's anchor point; the pause button, for one, belongs
    // at 0.88 * 750 = 660 and 0.95 * 1334 = 1267.3.
    for (const Case& c :
         {Case{"scorePanel", {0.84f * kW, 0.70f * kH}},
          Case{"levelPanel", {0.84f * kW, 0.43f * kH}}, Case{"linePanel", {0.84f * kW, 0.27f * kH}},
          Case{"pauseButton", {0.88f * kW, 0.95f * kH}},
          Case{"leftButton", {0.12f * kW, 0.08f * kH}},
          Case{"rightButton", {0.375f * kW, 0.08f * kH}},
          Case{"transformButton", {0.63f * kW, 0.08f * kH}},
          Case{"downButton", {0.88f * kW, 0.08f * kH}}}) {
        SCOPED_TRACE(c.name);
        eng::Node* node = driver->findByName(c.name);
        // Fatal, because positionInLayer would go through a null node on the next line.
        ASSERT_NE(node, nullptr);
        const eng::Vec2 at = positionInLayer(node);
        EXPECT_NEAR(at.x, c.centre.x, 0.01f);
        EXPECT_NEAR(at.y, c.centre.y, 0.01f);
    }
    GameBoard* board = layer->getGameBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getParent(), layer);
    EXPECT_GT(board->getContentSize().height, 0);
    EXPECT_FLOAT_EQ(board->getPositionY() + board->getContentSize().height, kH)
        << "the board's top edge meets the top of the window";
    EXPECT_EQ(board->getPositionX(), 0);

    eng::Node* scorePanel = driver->findByName("scorePanel");
    // The preview point lies below the score panel's own position by a fifth of the panel's
    // height, so it moves along when the panel is moved or resized.
    EXPECT_EQ(
        layer->getNextBlockPosition(),
        scorePanel->getPosition() + eng::Vec2(0, -0.2f * scorePanel->getContentSize().height));

    // Only the drop button keeps from repeating.
    for (const char* name : {"leftButton", "rightButton", "transformButton", "downButton"}) {
        auto* button = dynamic_cast<LongPressButton*>(driver->findByName(name));
        ASSERT_NE(button, nullptr) << name;
        // The expected value is worked out from the name: true for the two shift buttons and the
        // turn button, false for downButton.
        EXPECT_EQ(button->getIsLongPressActive(), std::string(name) != "downButton") << name;
    }
}

TEST_F(GameLayerTest, CountersReadZeroAtCreationAndTheStoredValuesOnStage) {
    // An interrupted game: two rows at level 1 (100 points) and one piece (10 points).
    GameData* data = GameData::getInstance();
    data->setGameMode(GAME_MODE_CLASSIC);
    data->cleanUpRowsHandler(2);
    data->addABlockGroupHandler();
    data->saveCurrentLeveData();
    GameData::releaseInstance();  // what the next process reads

    // Made directly and not through enterGame, so the labels can be read before the layer is on a
    // running scene.
    GameLayer* layer = GameLayer::create();
    ASSERT_NE(layer, nullptr);
    // Even the level reads 0 here, although a game's lowest level is 1: creating the layer does
    // not fill the labels yet.
    EXPECT_EQ(counters(layer), "0 0 0");
    // Joining the running scene is what brings the stored values to the labels: 100 for the two
    // rows plus 10 for the piece, at level 1.
    eng::Director::getInstance()->getRunningScene()->addChild(layer);
    EXPECT_EQ(counters(layer), "1 110 2");
    layer->removeFromParent();
}

TEST_F(GameLayerTest, AContinuedGameShowsItsStoredScorePlusItsFirstPiece) {
    GameData* data = GameData::getInstance();
    data->setGameMode(GAME_MODE_CLASSIC);
    data->cleanUpRowsHandler(1);
    data->saveCurrentLeveData();
    GameLayer* layer = enterGame();
    // The stored row gave 40 points and the piece dealt on entering gives 10 more. The stored
    // score is continued, not started again.
    EXPECT_EQ(counters(layer), "1 50 1");
}

TEST_F(GameLayerTest, ANewGameScoresItsFirstPieceAndRestartKeepsModeAndBest) {
    GameLayer* layer = enterGame(GAME_MODE_GROW);
    EXPECT_EQ(counters(layer), "1 10 0");

    GameData* data = GameData::getInstance();
    // Set in memory only, far above what this game scores, so the check after the restart shows
    // that the record was left alone.
    data->bestRecords[GAME_MODE_GROW] = 5000;
    for (int i = 0; i < 10; ++i) data->cleanUpRowsHandler(1);  // ten rows: level 2
    ASSERT_EQ(data->getPlayerLevel(), 2);
    EXPECT_EQ(counters(layer), "2 " + std::to_string(data->getLevelScore()) + " 10");
    // Kept from level 2 for comparison. The value is the time between falls, so a larger one after
    // the restart means a slower piece.
    const float fastFall = layer->getGameBoard()->getFallInterval();

    layer->restartGame();
    // Not "1 0 0": the restart clears the counters and then deals a first piece, worth 10 points.
    EXPECT_EQ(counters(layer), "1 10 0");
    EXPECT_EQ(data->getGameMode(), GAME_MODE_GROW);
    EXPECT_EQ(data->bestRecords[GAME_MODE_GROW], 5000);
    EXPECT_EQ(layer->getGameBoard()->getGameState(), GAME_STATE_PLAYING);
    EXPECT_GT(layer->getGameBoard()->getFallInterval(), fastFall) << "the speed follows level 1";
}

TEST_F(GameLayerTest, ThePreviewCentresTheScaledPieceOnItsPoint) {
    GameLayer* layer = enterGame();
    // A piece far wider than it is high, so centring by its corner or along one axis alone would
    // land visibly off the point.
    LineGroup* line = LineGroup::create();
    ASSERT_EQ(line->getXBlockCount(), 4);
    ASSERT_EQ(line->getYBlockCount(), 1);
    layer->setNextBlockGroup(line);
    EXPECT_EQ(line->getParent(), layer);
    EXPECT_EQ(line->getScale(), 0.8f);

    // The extent of the piece's cells, in the layer's points.
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (eng::Node* child : line->getChildren()) {
        // Other children of the piece are passed over; their extent would falsify the measured
        // box.
        if (!dynamic_cast<BaseBlock*>(child)) continue;
        const eng::Vec2 low = line->convertToWorldSpace(child->getPosition());
        // A cell is 42 points wide in the piece's own coordinates. The corner is added before the
        // conversion, so that the piece's scale applies to it too.
        const eng::Vec2 high = line->convertToWorldSpace(child->getPosition() + eng::Vec2(42, 42));
        minX = std::min(minX, low.x), minY = std::min(minY, low.y);
        maxX = std::max(maxX, high.x), maxY = std::max(maxY, high.y);
    }
    // Four cells of 42 points at scale 0.8 make 134.4; the single row below makes 33.6.
    EXPECT_NEAR(maxX - minX, 134.4f, 0.01f);
    EXPECT_NEAR(maxY - minY, 33.6f, 0.01f);
    const eng::Vec2 centre = layer->getNextBlockPosition();
    EXPECT_NEAR((minX + maxX) / 2, centre.x, 0.01f);
    EXPECT_NEAR((minY + maxY) / 2, centre.y, 0.01f);
    line->removeFromParent();
}

TEST_F(GameLayerTest, PauseAndResumeActOnlyAcrossTheLayersOwnPause) {
    GameLayer* layer = enterGame();
    GameBoard* board = layer->getGameBoard();
    ASSERT_EQ(board->getGameState(), GAME_STATE_PLAYING);

    layer->pauseGame();
    EXPECT_EQ(board->getGameState(), GAME_STATE_PAUSE);
    EXPECT_TRUE(layer->getIsPaused());
    board->resumeGame();  // behind the layer's back
    // The layer still counts itself as paused, because the board was resumed without it. The call
    // is therefore dropped and the board plays on.
    layer->pauseGame();
    EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING) << "the second pause does nothing";

    layer->resumeGame();
    EXPECT_FALSE(layer->getIsPaused());
    board->pauseGame();  // behind the layer's back
    // Here the layer counts itself as running, so it leaves alone a pause that it did not start.
    layer->resumeGame();
    EXPECT_EQ(board->getGameState(), GAME_STATE_PAUSE) << "not paused by the layer: no resume";
}

TEST_F(GameLayerTest, AGameScreenThatGoesLeavesGameDataSafe) {
    GameLayer* layer = enterGame();
    ASSERT_TRUE(GameData::getInstance()->getIsInGame());
    // Gives up the singleton's hold first; otherwise the layer would survive its removal from the
    // scene and the listener check below would prove nothing.
    GameLayer::releaseInstance();
    layer->removeFromParent();  // the last reference: the layer is destroyed
    // The flag is cleared by the screen's going; no call in this test resets it.
    EXPECT_FALSE(GameData::getInstance()->getIsInGame());
    GameData::getInstance()->cleanUpRowsHandler(1);  // must not reach the destroyed listener
    // The counter still works with the screen gone: the row is counted though no label is left to
    // show it.
    EXPECT_EQ(GameData::getInstance()->getLevelRemoveRowCount(), 1);
}

TEST_F(GameLayerTest, TheScreenDraws) {
    enterGame();
    // Lets a second of frames pass, so the picture shows a game in progress and not its first
    // frame.
    driver->stepSeconds(1.0);
    // Does nothing when the folder exists already. The picture is only checked for having been
    // written, not compared with another.
    std::filesystem::create_directories(SCREENSHOT_DIR);
    EXPECT_TRUE(driver->screenshot(std::string(SCREENSHOT_DIR) + "/game_screen.png"));
}

}  // namespace
