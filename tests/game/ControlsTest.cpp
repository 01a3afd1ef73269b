// The player's controls on the game screen, driven by touches and keys as the
// player gives them: swipe thresholds and backtracks, the hold for fast fall,
// gesture control switched off, the buttons' auto-repeat, and the back key.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "InGameTest.h"
#include "TestDriver.h"
#include "app/GameScene.h"
#include "app/QxKeyBackListener.h"
#include "board/GameBoard.h"
#include "core/Director.h"
#include "core/KeyCode.h"
#include "data/GameData.h"
#include "pieces/BaseBlockGroup.h"
#include "pieces/BlockGroupFactory.h"
#include "pieces/Shapes.h"
#include "scene/Layer.h"
#include "scene/Scene.h"
#include "screens/GameLayer.h"
#include "screens/LongPressButton.h"
#include "screens/PauseLayer.h"
#include "services/QxAnimationManager.h"
#include "services/QxSoundEngine.h"
#include "services/QxTextManager.h"
#include "services/QxTextureManager.h"

namespace {

using testsupport::TestDriver;

constexpr char kButtonSound[] = "sounds/effect_button.wav";
// On the board, away from every button.
constexpr eng::Vec2 kStart{250, 700};

enum class Move { NONE, LEFT, RIGHT, DROP, TURN };

// Gives the outcome as text, so a failed EXPECT_STREQ prints "left" or "drop" instead of an enum
// number.
const char* moveName(Move move) {
    switch (move) {
        case Move::NONE: return "none";
        case Move::LEFT: return "left";
        case Move::RIGHT: return "right";
        case Move::DROP: return "drop";
        case Move::TURN: return "turn";
    }
    return "?";
}

// A panel that takes the back key, as every tagged panel does.
class BackKeyPanel : public eng::Layer, public QxKeyBackListener {
public:
    static BackKeyPanel* create() { return eng::createAutoreleased(new BackKeyPanel()); }
    // Only counts the call and leaves the panel in the scene, so a test can tell a key that
    // reached the panel from one that closed it or opened another.
    void keyBackHandler() override { ++calls; }
    int calls = 0;
};

class ControlsTest : public testsupport::InGameTest {
protected:
    void SetUp() override {
        // A fatal failure inside a called function returns only from that function. The macro ends
        // SetUp as well, so layer and board are never fetched from a game that did not start.
        ASSERT_NO_FATAL_FAILURE(InGameTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(startGame());
        layer = GameLayer::getInstance();
        board = layer->getGameBoard();
    }

    // piece becomes the falling piece at (x, y).
    void place(BaseBlockGroup* piece, int x, int y) {
        // The piece has to be the current one first, because moveCurrentBlockToGrid takes no piece
        // and moves whichever is current.
        board->addANewBlockGroup(piece);
        board->moveCurrentBlockToGrid(x, y);
    }

    // The state that tells one move from another. settled counts the cells stored on the board, so
    // it grows when a piece lands. The piece pointer of an older snapshot serves only for
    // comparing identity.
    struct Snapshot {
        BaseBlockGroup* piece;
        int x, width, height;
        std::size_t settled;
    };
    Snapshot snapshot() const {
        BaseBlockGroup* piece = board->getCurrentBlockGroup();
        return {piece, piece->getXNum(), piece->getXBlockCount(), piece->getYBlockCount(),
                board->getBoardBlocks().size()};
    }
    // What happened to a three-by-two piece between two snapshots.
    Move moveBetween(const Snapshot& before) const {
        // The order of these checks matters. After a drop the current piece is a new one, whose
        // width and column say nothing about the old, so the settled count comes first. A turn
        // takes the piece from three wide to two and is tested before the column, so a turn that
        // also shifts the piece still reads as a turn.
        const Snapshot after = snapshot();
        if (after.settled != before.settled) return Move::DROP;
        if (after.width != before.width) return Move::TURN;
        if (after.x < before.x) return Move::LEFT;
        if (after.x > before.x) return Move::RIGHT;
        return Move::NONE;
    }
    // A fresh three-by-two piece mid-board, then the touch along path (offsets from kStart, the
    // last one where the finger lifts); what the piece did.
    Move gesture(const std::vector<eng::Vec2>& path) {
        // Column 4, row 12 leaves room to go left, right or round, so a result of NONE comes from
        // the gesture and not from a wall. Each call places its own piece, so cases do not depend
        // on where the last one ended.
        place(CenterBulgeGroup::create(), 4, 12);
        const Snapshot before = snapshot();
        driver->touchDown(kStart);
        driver->step();
        for (const eng::Vec2& offset : path) {
            driver->touchMove(kStart + offset);
            driver->step();
        }
        // The finger lifts where it last moved to, so lifting adds no movement of its own. path
        // must hold at least one offset, since back() on an empty vector is undefined.
        driver->touchUp(kStart + path.back());
        driver->step();
        return moveBetween(before);
    }
    // Reaches offset in four equal moves in a straight line: {30, 0} is sent as 7.5, 15, 22.5 and
    // 30. No move goes backwards, so the backtrack rule cannot affect the result.
    Move swipe(eng::Vec2 offset) {
        std::vector<eng::Vec2> path;
        for (int i = 1; i <= 4; ++i) path.push_back(offset * (static_cast<float>(i) / 4));
        return gesture(path);
    }

    eng::Vec2 centreOf(const char* name) const {
        eng::Node* node = driver->findByName(name);
        EXPECT_NE(node, nullptr) << name;
        // A node's position is given in its parent's space, so the parent does the conversion. If
        // the name is not found, the check above records a failure and a default point is returned
        // instead of following a null pointer.
        return node ? node->getParent()->convertToWorldSpace(node->getPosition()) : eng::Vec2();
    }
    // Counts over the whole sound log since it was last cleared, so a test that needs an exact
    // count clears the log first or allows for earlier clicks.
    int clicks() const {
        const std::vector<std::string> sounds = driver->playedSounds();
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), kButtonSound));
    }
    // Looks only at direct children of the running scene, which is where the pause panel is
    // attached. Counting them, rather than finding one, also shows a second panel opened on top of
    // the first.
    int backKeyPanels() const {
        int count = 0;
        for (eng::Node* child : eng::Director::getInstance()->getRunningScene()->getChildren()) {
            if (child->getTag() == KEY_BACK_PANEL_TAG) ++count;
        }
        return count;
    }

    GameLayer* layer = nullptr;
    GameBoard* board = nullptr;
};

struct SwipeCase {
    eng::Vec2 offset;
    Move expected;
};
// Offsets are in points with y pointing up, so a negative y is a downward swipe and drops the
// piece. The pairs 29 and 30 fix the threshold as inclusive, and the diagonal pairs show that it
// applies to the straight-line distance and not to each axis.
const SwipeCase kSwipes[] = {
    {{29, 0}, Move::NONE},    {{30, 0}, Move::RIGHT}, {{-30, 0}, Move::LEFT},
    {{0, -29}, Move::NONE},   {{0, -30}, Move::DROP}, {{0, 30}, Move::TURN},
    {{30, 30}, Move::RIGHT},                           // exactly diagonal counts as sideways
    {{-30, -30}, Move::LEFT}, {{21, 21}, Move::NONE},  // 29.7 points from the start
    {{22, 22}, Move::RIGHT},                           // 31.1 points
};

TEST_F(ControlsTest, ASwipeOfThirtyPointsMovesOnceWhenTheFingerLifts) {
    for (const SwipeCase& c : kSwipes) {
        SCOPED_TRACE(::testing::Message() << c.offset.x << "," << c.offset.y);
        EXPECT_STREQ(moveName(swipe(c.offset)), moveName(c.expected));
    }
}

TEST_F(ControlsTest, OnlyASingleBigStepBackVoidsASwipe) {
    struct Case {
        const char* what;
        std::vector<eng::Vec2> path;
        Move expected;
    };
    // Each path ends at least 30 points from the start, so the end point alone would make it a
    // valid swipe; only the way back decides. A single move back of 15 voids it and one of 14 does
    // not. Three moves of 10 go back 30 in total and still count, so backward moves are not added
    // up. The fifth case ends at 80 and stays void, so going forward again does not revive it.
    const Case cases[] = {
        {"20 back in one move", {{20, 0}, {40, 0}, {60, 0}, {40, 0}}, Move::NONE},
        {"15 back in one move", {{20, 0}, {40, 0}, {60, 0}, {45, 0}}, Move::NONE},
        {"14 back in one move", {{20, 0}, {40, 0}, {60, 0}, {46, 0}}, Move::RIGHT},
        {"back in steps of 10",
         {{20, 0}, {40, 0}, {60, 0}, {50, 0}, {40, 0}, {30, 0}},
         Move::RIGHT},
        {"voided stays voided", {{20, 0}, {40, 0}, {60, 0}, {40, 0}, {80, 0}}, Move::NONE},
        {"upward after a long swipe down", {{0, -20}, {0, -40}, {0, -60}, {0, -40}}, Move::NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_STREQ(moveName(gesture(c.path)), moveName(c.expected));
    }
}

TEST_F(ControlsTest, GestureControlOffIgnoresSwipes) {
    GameData::getInstance()->setIsUseGuesture(false);
    for (const SwipeCase& c : kSwipes) {
        SCOPED_TRACE(::testing::Message() << c.offset.x << "," << c.offset.y);
        // The same table as with gestures on, but each entry must now give "none", including those
        // well past the threshold.
        EXPECT_STREQ(moveName(swipe(c.offset)), "none");
    }
}

TEST_F(ControlsTest, AHeldTouchFallsFastUntilItMovesFifteenPoints) {
    // The hold is tried with the setting both on and off, because switching gestures off must stop
    // swipes only and leave fast fall working.
    for (bool gestures : {true, false}) {
        SCOPED_TRACE(gestures ? "gestures on" : "gestures off");
        GameData::getInstance()->setIsUseGuesture(gestures);
        place(CenterBulgeGroup::create(), 4, 20);
        const Snapshot before = snapshot();
        driver->touchDown(kStart);
        EXPECT_TRUE(board->getIsPress());
        driver->stepSeconds(0.05);
        EXPECT_FALSE(board->getIsFastDrop()) << "not before 0.1 s";
        driver->stepSeconds(0.2);
        EXPECT_TRUE(board->getIsFastDrop());
        // The row is read once fast fall is already on, so the quarter second that follows
        // measures fast fall alone: at least four rows.
        const int row = board->getCurrentBlockGroup()->getYNum();
        driver->stepSeconds(0.25);
        EXPECT_LE(board->getCurrentBlockGroup()->getYNum(), row - 4) << "a row per tick";

        driver->touchMove(kStart + eng::Vec2(0, -14));
        EXPECT_TRUE(board->getIsFastDrop()) << "14 points is still a hold";
        // This point is 15 across and about 20.5 in a straight line from the start, so the hold
        // ends. It is still under the 30 points of a swipe. No step is run between the move and
        // the checks, so the flags must change as the touch is handled.
        driver->touchMove(kStart + eng::Vec2(-15, -14));
        EXPECT_FALSE(board->getIsFastDrop());
        EXPECT_FALSE(board->getIsPress());
        // The same quarter second that gave at least four rows above must now give none, which
        // shows that the piece itself slowed down and not just the flag.
        const int stopped = board->getCurrentBlockGroup()->getYNum();
        driver->stepSeconds(0.25);
        EXPECT_EQ(board->getCurrentBlockGroup()->getYNum(), stopped);
        driver->touchUp(kStart + eng::Vec2(-15, -14));
        EXPECT_EQ(snapshot().x, before.x) << "a hold is no swipe";
        EXPECT_EQ(snapshot().settled, before.settled);
    }
}

TEST_F(ControlsTest, ATouchHeldStillFallsFastAndDoesNothingWhenItLifts) {
    place(CenterBulgeGroup::create(), 4, 20);
    const Snapshot before = snapshot();
    driver->touchDown(kStart);
    driver->stepSeconds(0.5);
    EXPECT_TRUE(board->getIsFastDrop());
    driver->touchUp(kStart);
    EXPECT_FALSE(board->getIsPress());
    EXPECT_FALSE(board->getIsFastDrop());
    const Snapshot after = snapshot();
    // The same piece at the same column and width rules out a drop, a sideways move and a turn, so
    // lifting after a hold does not count as a tap either.
    EXPECT_EQ(after.piece, before.piece);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.width, before.width);
}

TEST_F(ControlsTest, HeldMoveButtonsRepeatAfterHalfASecondThenEveryTenth) {
    struct Case {
        const char* button;
        int startColumn;
        int direction;
    };
    // Each button starts at the wall it moves away from, leaving nine columns for the seven moves
    // expected, so the far wall cannot hide a repeat.
    for (const Case& c : {Case{"leftButton", 9, -1}, Case{"rightButton", 0, +1}}) {
        SCOPED_TRACE(c.button);
        place(DotGroup::create(), c.startColumn, 15);
        auto moves = [&] {
            // Multiplying by the direction makes progress positive for both buttons: from column 9
            // to 8 is (8 - 9) * -1 = 1, and from 0 to 1 is also 1.
            return (board->getCurrentBlockGroup()->getXNum() - c.startColumn) * c.direction;
        };
        auto* button = dynamic_cast<LongPressButton*>(driver->findByName(c.button));
        ASSERT_NE(button, nullptr);
        const eng::Vec2 at = centreOf(c.button);

        driver->touchDown(at);
        EXPECT_EQ(moves(), 1) << "once at once";
        EXPECT_TRUE(button->getIsPressed());
        EXPECT_FALSE(board->getIsPress()) << "the button keeps the touch from the screen";
        // The waits stop between repeats, so a frame of rounding cannot change a count. They check
        // at 0.45 s (still 1), 0.55 s (the repeat at 0.5), 0.95 s (four more, at 0.6 to 0.9) and
        // 1.05 s (the one at 1.0).
        driver->stepSeconds(0.45);
        EXPECT_EQ(moves(), 1);
        driver->stepSeconds(0.1);
        EXPECT_EQ(moves(), 2) << "again at 0.5 s";
        driver->touchMove(at + eng::Vec2(0, 300));  // sliding off keeps the press
        driver->stepSeconds(0.4);
        EXPECT_EQ(moves(), 6) << "then every 0.1 s";
        driver->stepSeconds(0.1);
        EXPECT_EQ(moves(), 7) << "about seven in a second";

        // The finger lifts 300 points away from the button, and the button must still get the
        // release; otherwise it would go on repeating in the half second that follows.
        driver->touchUp(at + eng::Vec2(0, 300));
        EXPECT_FALSE(button->getIsPressed());
        driver->stepSeconds(0.5);
        EXPECT_EQ(moves(), 7);
    }
}

TEST_F(ControlsTest, HoldingTheDropButtonDropsOnce) {
    place(DotGroup::create(), 4, 15);
    const Snapshot before = snapshot();
    const eng::Vec2 at = centreOf("downButton");
    driver->touchDown(at);
    driver->stepSeconds(1.0);
    driver->touchUp(at);
    const Snapshot after = snapshot();
    // The dot settles as one cell, so one more cell means exactly one drop, although the button is
    // held for a full second, long enough for a move button to repeat several times.
    EXPECT_EQ(after.settled, before.settled + 1);
    EXPECT_NE(after.piece, before.piece);
    // The next piece may have fallen a row by itself during the second, so one row below the top
    // is accepted.
    EXPECT_GE(after.piece->getYNum(), GameBoard::TOP_ROW - 1) << "the next piece was not dropped";
}

TEST_F(ControlsTest, TheBackKeyOpensThePausePanelAndThenResumesThroughIt) {
    driver->pressKey(eng::KeyCode::KEY_BACK);
    auto* panel = dynamic_cast<PauseLayer*>(driver->findByTag(KEY_BACK_PANEL_TAG));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getParent(), eng::Director::getInstance()->getRunningScene());
    EXPECT_EQ(board->getGameState(), GAME_STATE_PAUSE);
    EXPECT_TRUE(layer->getIsPaused());
    EXPECT_EQ(clicks(), 1);

    // The same key now goes to the open panel, which closes itself and resumes the game, instead
    // of pausing a second time.
    driver->pressKey(eng::KeyCode::KEY_BACK);
    EXPECT_EQ(backKeyPanels(), 0);
    EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);
    EXPECT_FALSE(layer->getIsPaused());
}

TEST_F(ControlsTest, TheBackKeyGoesToATaggedPanelInsteadOfPausing) {
    BackKeyPanel* panel = BackKeyPanel::create();
    panel->setTag(KEY_BACK_PANEL_TAG);
    eng::Director::getInstance()->getRunningScene()->addChild(panel);
    driver->pressKey(eng::KeyCode::KEY_BACK);
    EXPECT_EQ(panel->calls, 1);
    // The count stays at one because the panel only records the call. A second tagged panel would
    // mean the key had also paused the game.
    EXPECT_EQ(backKeyPanels(), 1);
    EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);

    // A tagged node that cannot take the key is left alone, and nothing pauses under it.
    panel->removeFromParent();
    // A plain layer carries the tag but does not implement QxKeyBackListener, so there is no
    // handler to call.
    eng::Node* plain = eng::Layer::create();
    plain->setTag(KEY_BACK_PANEL_TAG);
    eng::Director::getInstance()->getRunningScene()->addChild(plain);
    driver->pressKey(eng::KeyCode::KEY_BACK);
    EXPECT_EQ(backKeyPanels(), 1);
    EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);
    EXPECT_FALSE(layer->getIsPaused());
}

TEST_F(ControlsTest, DuringTheGameOverFillBackDoesNothingAndPauseOnlyClicks) {
    // The state is set directly, without playing to a real game over, and the sound log is cleared
    // so that clicks() counts only what follows.
    board->setGameState(GAME_STATE_OVER_ACTION);
    driver->clearPlayedSounds();
    driver->pressKey(eng::KeyCode::KEY_BACK);
    EXPECT_EQ(backKeyPanels(), 0);
    EXPECT_EQ(clicks(), 0);

    driver->tap(centreOf("pauseButton"));
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(backKeyPanels(), 0);
    EXPECT_FALSE(layer->getIsPaused());
    EXPECT_EQ(board->getGameState(), GAME_STATE_OVER_ACTION);
}

TEST_F(ControlsTest, ThePauseButtonPausesOnceAndASecondPauseOnlyClicks) {
    driver->clearPlayedSounds();
    driver->tap(centreOf("pauseButton"));
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(backKeyPanels(), 1);
    EXPECT_EQ(board->getGameState(), GAME_STATE_PAUSE);

    // Calls the button's handler directly, so it runs whatever the open panel does with touches.
    // The log is not cleared in between, so the count of 2 includes the first click.
    layer->onPause(nullptr);
    EXPECT_EQ(clicks(), 2);
    EXPECT_EQ(backKeyPanels(), 1);
    EXPECT_TRUE(layer->getIsPaused());
}

}  // namespace
