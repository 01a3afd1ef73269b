// The game screen's keys and pad buttons: which key does what, the desk's key repeat
// on held shifts (the last pressed of two winning), one turn and one drop per press,
// fast fall from the press, pause, and keys that do nothing under a panel or after the
// screen has gone.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "InGameTest.h"
#include "TestDriver.h"
#include "app/GameScene.h"
#include "app/MenuScene.h"
#include "app/QxKeyBackListener.h"
#include "board/GameBoard.h"
#include "core/Director.h"
#include "core/KeyCode.h"
#include "data/GameData.h"
#include "pieces/BaseBlockGroup.h"
#include "pieces/Shapes.h"
#include "scene/Scene.h"
#include "screens/GameLayer.h"
#include "screens/KeyboardControls.h"
#include "screens/PauseLayer.h"

namespace {

using eng::KeyCode;
using testsupport::TestDriver;
using Command = KeyboardControls::Command;

// Tests press keys through the driver and read the result from the board. layer, board and keys
// are plain pointers into the running scene, so they hold only as long as the game screen is up.
class KeyboardControlsTest : public testsupport::InGameTest {
protected:
    void SetUp() override {
        // A fatal failure inside a called function ends that function alone. The wrapper ends
        // SetUp too, which would otherwise go on to use a layer that was never made.
        ASSERT_NO_FATAL_FAILURE(InGameTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(startGame());
        layer = GameLayer::getInstance();
        board = layer->getGameBoard();
        // The controls are a named node in the scene; the null check catches both a missing node
        // and one of another type.
        keys = dynamic_cast<KeyboardControls*>(driver->findByName("keyboardControls"));
        ASSERT_NE(keys, nullptr);
    }

    // Makes the given piece the current one and puts it at column x, row y. Tests use it because a
    // game's own next piece could have any shape, and widths and columns must be known.
    BaseBlockGroup* place(BaseBlockGroup* piece, int x, int y) {
        board->addANewBlockGroup(piece);
        board->moveCurrentBlockToGrid(x, y);
        return piece;
    }
    // Asked from the board each time, since a piece that lands is replaced by the next and an
    // earlier pointer no longer means the current one.
    BaseBlockGroup* piece() const { return board->getCurrentBlockGroup(); }
    PauseLayer* pausePanel() const {
        return dynamic_cast<PauseLayer*>(driver->findByTag(KEY_BACK_PANEL_TAG));
    }

    GameLayer* layer = nullptr;
    GameBoard* board = nullptr;
    KeyboardControls* keys = nullptr;
};

// A plain TEST without the fixture: commandFor is static, so the table can be checked without a
// running game.
TEST(KeyboardBindingsTest, EachKeyAndPadButtonStandsForOneCommand) {
    struct Case {
        KeyCode code;
        Command command;
    };
    const Case cases[] = {
        {KeyCode::KEY_LEFT_ARROW, Command::LEFT},
        {KeyCode::KEY_A, Command::LEFT},
        {KeyCode::KEY_DPAD_LEFT, Command::LEFT},
        {KeyCode::KEY_STICK_LEFT, Command::LEFT},
        {KeyCode::KEY_RIGHT_ARROW, Command::RIGHT},
        {KeyCode::KEY_STICK_RIGHT, Command::RIGHT},
        {KeyCode::KEY_STICK_DOWN, Command::FAST_FALL},
        {KeyCode::KEY_STICK_UP, Command::NONE},
        {KeyCode::KEY_D, Command::RIGHT},
        {KeyCode::KEY_DPAD_RIGHT, Command::RIGHT},
        {KeyCode::KEY_UP_ARROW, Command::TURN},
        {KeyCode::KEY_W, Command::TURN},
        {KeyCode::KEY_X, Command::TURN},
        {KeyCode::KEY_PAD_A, Command::TURN},
        {KeyCode::KEY_PAD_X, Command::TURN},
        {KeyCode::KEY_SPACE, Command::DROP},
        {KeyCode::KEY_PAD_B, Command::DROP},
        {KeyCode::KEY_DOWN_ARROW, Command::FAST_FALL},
        {KeyCode::KEY_S, Command::FAST_FALL},
        {KeyCode::KEY_DPAD_DOWN, Command::FAST_FALL},
        {KeyCode::KEY_P, Command::PAUSE},
        {KeyCode::KEY_PAD_START, Command::PAUSE},
        {KeyCode::KEY_PAD_BACK, Command::BACK},
        // The back key stays with the screen itself; the rest are not the game's.
        {KeyCode::KEY_BACK, Command::NONE},
        {KeyCode::KEY_ENTER, Command::NONE},
        {KeyCode::KEY_Q, Command::NONE},
        {KeyCode::KEY_PAD_Y, Command::NONE},
    };
    for (const Case& c : cases) {
        // Prints the code's number on failure, because the enum values have no text of their own.
        EXPECT_EQ(KeyboardControls::commandFor(c.code), c.command) << static_cast<int>(c.code);
    }
}

// The length of a frame, about 16.7 ms. It turns frame counts into times and is also the
// tolerance, as a move can only show up on a frame.
constexpr double kFrameMs = 1000.0 / 60;

TEST_F(KeyboardControlsTest, HeldShiftKeysRepeatWithTheDesksTimings) {
    struct Case {
        KeyCode code;
        int startColumn;
        int direction;
        eng::KeyRepeat repeat;
    };
    // An empty repeat means the defaults of eng::KeyRepeat. Pieces start at the side opposite to
    // their direction, so each has nine columns to cross.
    const Case cases[] = {
        {KeyCode::KEY_LEFT_ARROW, 9, -1, {}},
        {KeyCode::KEY_A, 9, -1, {}},
        {KeyCode::KEY_DPAD_LEFT, 9, -1, {}},
        {KeyCode::KEY_STICK_LEFT, 9, -1, {}},
        {KeyCode::KEY_STICK_RIGHT, 0, +1, {}},
        {KeyCode::KEY_RIGHT_ARROW, 0, +1, {}},
        {KeyCode::KEY_D, 0, +1, {}},
        {KeyCode::KEY_DPAD_RIGHT, 0, +1, {}},
        {KeyCode::KEY_LEFT_ARROW, 9, -1, {260, 100}},  // --key-repeat 260,100
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.code) << " " << c.repeat.delayMs);
        // Set before the key goes down, so that the whole hold runs with the timings of this case.
        eng::Director::getInstance()->setKeyRepeat(c.repeat);
        place(DotGroup::create(), c.startColumn, 15);
        std::vector<int> frames;  // of each move, from the press
        int column = piece()->getXNum();
        driver->keyDown(c.code);
        // Two seconds are enough even for the slow case: one move at once, one at 260 ms and seven
        // more 100 ms apart end at about 960 ms.
        for (int frame = 0; frame < 120; ++frame) {
            // Looks before stepping, so the move made by the press itself is recorded as frame 0.
            if (piece()->getXNum() != column) frames.push_back(frame);
            column = piece()->getXNum();
            driver->step();
        }
        driver->keyUp(c.code);
        // Nine moves and no tenth: at the side the key is still held, but the column no longer
        // changes. The check is fatal because frames[0] and frames[1] are read next.
        ASSERT_EQ(frames.size(), 9u) << "across the board, to its side";
        EXPECT_EQ(frames[0], 0) << "once at once";
        // The wait before the first repeat is measured from the press, the later ones from move to
        // move.
        EXPECT_NEAR(frames[1] * kFrameMs, c.repeat.delayMs, kFrameMs) << "the first repeat";
        for (std::size_t i = 2; i < frames.size(); ++i) {
            EXPECT_NEAR((frames[i] - frames[i - 1]) * kFrameMs, c.repeat.intervalMs, kFrameMs)
                << "repeat " << i;
        }
        EXPECT_EQ(piece()->getXNum(), c.startColumn + 9 * c.direction);
    }
    // The Director is shared with the tests that follow, so the default timings are put back.
    eng::Director::getInstance()->setKeyRepeat({});
}

// Of Left and Right held together the last pressed moves the piece; letting it go gives
// the piece back to the first, which moves at once and repeats again.
TEST_F(KeyboardControlsTest, OfTwoShiftsHeldTheLastPressedWins) {
    place(DotGroup::create(), 4, 15);
    std::vector<int> steps;  // each column change: -1 or +1
    int column = piece()->getXNum();
    // Steps frame by frame and notes every change of column, so a short move back and forth cannot
    // hide behind the final position.
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            driver->step();
            if (piece()->getXNum() != column) steps.push_back(piece()->getXNum() - column);
            column = piece()->getXNum();
        }
    };
    driver->keyDown(KeyCode::KEY_LEFT_ARROW);
    EXPECT_EQ(piece()->getXNum(), 3);
    // Twelve frames are 200 ms: long enough for the first repeat, too short for a second.
    run(12);  // one repeat
    EXPECT_EQ(piece()->getXNum(), 2);
    driver->keyDown(KeyCode::KEY_RIGHT_ARROW);
    EXPECT_EQ(piece()->getXNum(), 3) << "the last pressed moves at once";
    // The move came with the press, outside run, so column is brought up to date by hand;
    // otherwise run would record it as a step of its own.
    column = 3;
    steps.clear();
    run(40);
    EXPECT_EQ(piece()->getXNum(), 9) << "and repeats, the held Left left out";
    // Column 9 alone would not prove this: a Left repeat in between could have been made good by
    // further moves to the right.
    for (int step : steps) EXPECT_EQ(step, +1) << "never back while both are held";
    driver->keyUp(KeyCode::KEY_RIGHT_ARROW);
    EXPECT_EQ(piece()->getXNum(), 8) << "Left takes over again, at once";
    column = 8;
    run(15);
    // At least two repeats within 250 ms, so Left repeats again after its move at once.
    EXPECT_LE(piece()->getXNum(), 6) << "and repeats";
    driver->keyUp(KeyCode::KEY_LEFT_ARROW);
    const int stopped = piece()->getXNum();
    run(30);
    EXPECT_EQ(piece()->getXNum(), stopped);
    // Letting go of the one held first changes nothing for the last.
    driver->keyDown(KeyCode::KEY_LEFT_ARROW);
    driver->keyDown(KeyCode::KEY_RIGHT_ARROW);
    const int x = piece()->getXNum();
    driver->keyUp(KeyCode::KEY_LEFT_ARROW);
    // Left had already lost to Right, so its release neither moves the piece nor ends Right's
    // hold.
    EXPECT_EQ(piece()->getXNum(), x);
    EXPECT_TRUE(keys->isHeld(Command::RIGHT));
    driver->keyUp(KeyCode::KEY_RIGHT_ARROW);
}

TEST_F(KeyboardControlsTest, TurnKeysTurnOncePerPress) {
    for (KeyCode code : {KeyCode::KEY_UP_ARROW, KeyCode::KEY_W, KeyCode::KEY_X, KeyCode::KEY_PAD_A,
                         KeyCode::KEY_PAD_X}) {
        SCOPED_TRACE(static_cast<int>(code));
        place(CenterBulgeGroup::create(), 4, 15);
        // The width tells the turns apart: 3 cells lying, 2 standing. Two turns would show 3
        // again, so a repeat is not mistaken for a single turn.
        ASSERT_EQ(piece()->getXBlockCount(), 3);
        driver->keyDown(code);
        EXPECT_EQ(piece()->getXBlockCount(), 2);
        // Far longer than a held shift takes to begin repeating.
        driver->stepSeconds(1.0);
        EXPECT_EQ(piece()->getXBlockCount(), 2) << "no repeat while held";
        driver->keyUp(code);
        driver->pressKey(code);
        EXPECT_EQ(piece()->getXBlockCount(), 3) << "a new press turns again";
    }
}

TEST_F(KeyboardControlsTest, TwoKeysForOneShiftMakeOneRepeatUntilBothAreUp) {
    place(DotGroup::create(), 9, 15);
    driver->keyDown(KeyCode::KEY_LEFT_ARROW);
    driver->keyDown(KeyCode::KEY_A);
    EXPECT_EQ(piece()->getXNum(), 8) << "the second key adds no move";
    driver->keyUp(KeyCode::KEY_A);
    // Time for one repeat, from column 8 to 7. Had the release of A ended the shift, the piece
    // would still be at 8.
    driver->stepSeconds(0.2);
    EXPECT_EQ(piece()->getXNum(), 7) << "still held by the arrow";
    driver->keyUp(KeyCode::KEY_LEFT_ARROW);
    // The command is let go with its last key, and the half second that follows brings no further
    // move.
    EXPECT_FALSE(keys->isHeld(Command::LEFT));
    driver->stepSeconds(0.5);
    EXPECT_EQ(piece()->getXNum(), 7);
}

TEST_F(KeyboardControlsTest, DropKeysDropOncePerPress) {
    for (KeyCode code : {KeyCode::KEY_SPACE, KeyCode::KEY_PAD_B}) {
        SCOPED_TRACE(static_cast<int>(code));
        BaseBlockGroup* dropped = place(DotGroup::create(), 4, 15);
        // The count before the drop. A DotGroup adds one block, so a second drop during the held
        // second would show as more than settled + 1.
        const std::size_t settled = board->getBoardBlocks().size();
        driver->keyDown(code);
        driver->stepSeconds(1.0);
        driver->keyUp(code);
        EXPECT_EQ(board->getBoardBlocks().size(), settled + 1);
        EXPECT_NE(piece(), dropped);
        // The next piece may have fallen a row by itself, hence the margin of one; a dropped one
        // would lie far lower.
        EXPECT_GE(piece()->getYNum(), GameBoard::TOP_ROW - 1) << "the next piece was not dropped";
    }
}

TEST_F(KeyboardControlsTest, DownFallsFastFromThePressAndTheReleaseEndsIt) {
    for (KeyCode code : {KeyCode::KEY_DOWN_ARROW, KeyCode::KEY_S, KeyCode::KEY_DPAD_DOWN,
                         KeyCode::KEY_STICK_DOWN}) {
        SCOPED_TRACE(static_cast<int>(code));
        place(CenterBulgeGroup::create(), 4, 20);
        int row = piece()->getYNum();
        driver->keyDown(code);
        EXPECT_TRUE(board->getIsFastDrop()) << "no wait, as a touch has";
        // Exactly one board tick, to show that the fall begins with the first one after the press.
        driver->stepSeconds(GameBoard::TICK_INTERVAL);
        EXPECT_EQ(piece()->getYNum(), row - 1) << "a row on the board's first tick";
        row = piece()->getYNum();
        driver->stepSeconds(0.25);
        EXPECT_LE(piece()->getYNum(), row - 4) << "a row per tick or two";
        driver->keyUp(code);
        EXPECT_FALSE(board->getIsPress());
        EXPECT_FALSE(board->getIsFastDrop());
        const int stopped = piece()->getYNum();
        driver->stepSeconds(0.25);
        // A quarter second is shorter than the ordinary fall needs for a row here, so any movement
        // would be fast fall left running.
        EXPECT_EQ(piece()->getYNum(), stopped);

        // A tap of 80 ms moves the piece down too.
        place(CenterBulgeGroup::create(), 4, 20);
        row = piece()->getYNum();
        driver->keyDown(code);
        // A tap this short must still span a tick, so that a quick press is not lost.
        driver->stepSeconds(0.08);
        driver->keyUp(code);
        EXPECT_LE(piece()->getYNum(), row - 1);
    }
}

TEST_F(KeyboardControlsTest, PauseKeysOpenThePanelAndKeysDoNothingUnderIt) {
    for (KeyCode pause : {KeyCode::KEY_P, KeyCode::KEY_PAD_START}) {
        SCOPED_TRACE(static_cast<int>(pause));
        place(CenterBulgeGroup::create(), 4, 15);
        driver->pressKey(pause);
        ASSERT_NE(pausePanel(), nullptr);
        EXPECT_EQ(board->getGameState(), GAME_STATE_PAUSE);

        BaseBlockGroup* before = piece();
        // Column and width together show both shifts and turns, and the pointer kept above shows a
        // piece that was dropped or replaced.
        const int x = before->getXNum(), width = before->getXBlockCount();
        for (KeyCode code :
             {KeyCode::KEY_LEFT_ARROW, KeyCode::KEY_RIGHT_ARROW, KeyCode::KEY_UP_ARROW,
              KeyCode::KEY_A, KeyCode::KEY_DOWN_ARROW, KeyCode::KEY_S, KeyCode::KEY_P}) {
            driver->keyDown(code);
            // Long enough for a shift to repeat, so a hold that was merely delayed by the panel
            // would show.
            driver->stepSeconds(0.6);
            // A press under the panel is not even remembered; otherwise the key would start to act
            // when the panel closes.
            EXPECT_FALSE(keys->isHeld(KeyboardControls::commandFor(code)));
            driver->keyUp(code);
        }
        EXPECT_FALSE(board->getIsPress());
        EXPECT_EQ(piece(), before);
        EXPECT_EQ(piece()->getXNum(), x);
        EXPECT_EQ(piece()->getXBlockCount(), width);
        // KEY_P was among the keys pressed, and it must not lay a second panel over the first.
        EXPECT_EQ(
            driver->findAll([](eng::Node* n) { return n->getTag() == KEY_BACK_PANEL_TAG; }).size(),
            1u);

        driver->pressKey(KeyCode::KEY_BACK);
        ASSERT_EQ(pausePanel(), nullptr);
        EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);
        driver->pressKey(KeyCode::KEY_LEFT_ARROW);
        EXPECT_EQ(piece()->getXNum(), x - 1) << "keys act again once the panel has gone";
    }
}

TEST_F(KeyboardControlsTest, APanelOpenedWhileAShiftIsHeldStopsTheMoves) {
    place(DotGroup::create(), 9, 15);
    driver->keyDown(KeyCode::KEY_LEFT_ARROW);
    // Left is still down at this point, so its repeat is running when the panel opens.
    driver->pressKey(KeyCode::KEY_P);
    ASSERT_NE(pausePanel(), nullptr);
    layer->resumeGame();  // the board would take moves; the panel still covers the screen
    // Taken after the panel opened, because the press of Left has already moved the piece.
    const int x = piece()->getXNum();
    driver->stepSeconds(1.0);
    EXPECT_EQ(piece()->getXNum(), x);
    driver->keyUp(KeyCode::KEY_LEFT_ARROW);
    EXPECT_FALSE(keys->isHeld(Command::LEFT)) << "a release always counts";
}

TEST_F(KeyboardControlsTest, ThePadBackButtonTakesTheBackKeysWay) {
    driver->pressKey(KeyCode::KEY_PAD_BACK);
    ASSERT_NE(pausePanel(), nullptr);
    EXPECT_TRUE(layer->getIsPaused());
    // The same button now closes the panel: the back command goes to the topmost taker, and the
    // game screen does not open another.
    driver->pressKey(KeyCode::KEY_PAD_BACK);
    EXPECT_EQ(pausePanel(), nullptr) << "the panel took it";
    EXPECT_EQ(board->getGameState(), GAME_STATE_PLAYING);
}

TEST_F(KeyboardControlsTest, LeavingTheScreenLetsGoOfEveryHeldKey) {
    place(CenterBulgeGroup::create(), 4, 15);
    // Replacing the scene would destroy both objects; these holds keep them readable for the
    // checks after it.
    board->retain();
    keys->retain();
    driver->keyDown(KeyCode::KEY_LEFT_ARROW);
    driver->keyDown(KeyCode::KEY_DOWN_ARROW);
    ASSERT_TRUE(board->getIsPress());
    eng::Director::getInstance()->replaceScene(MenuScene::create());
    // Lets the new scene take over and the old one leave the stage.
    driver->step(2);
    EXPECT_FALSE(keys->isRunning());
    EXPECT_FALSE(keys->isHeld(Command::LEFT));
    EXPECT_FALSE(keys->isHeld(Command::FAST_FALL));
    // The board had been pressed by the Down key, so letting go of the keys has to end the press
    // on the board as well, not just in the controls.
    EXPECT_FALSE(board->getIsPress());
    const int x = piece()->getXNum();
    driver->stepSeconds(1.0);
    EXPECT_EQ(piece()->getXNum(), x) << "no repeat runs after the screen has gone";
    // The keys are physically released only now. These late releases must do no harm to controls
    // that have let go of them already.
    driver->keyUp(KeyCode::KEY_LEFT_ARROW);
    driver->keyUp(KeyCode::KEY_DOWN_ARROW);
    // Balances the two retains above; neither pointer may be used after this.
    keys->release();
    board->release();
}

}  // namespace
