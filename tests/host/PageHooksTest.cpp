// What the browser page's test hooks read: the game's state as JSON on the menu and
// in a game (the falling piece's cell as it moves, the score after a drop, the
// switches, the best scores) and where a named node is, so that tapping the middle of
// its box reaches it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "InGameTest.h"
#include "TestDriver.h"
#include "board/GameBoard.h"
#include "core/KeyCode.h"
#include "data/GameData.h"
#include "page/PageHooks.h"
#include "pieces/BaseBlockGroup.h"
#include "pieces/Shapes.h"
#include "scene/Node.h"
#include "screens/GameLayer.h"
#include "services/QxSoundEngine.h"

namespace {

using cubetumble::describeGameState;
using cubetumble::describeNode;
using testsupport::TestDriver;

constexpr double kPanelGrown = 0.35;  // the panels grow in 0.3 s

// The raw text of key's value in a flat or nested JSON object: a number, true/false,
// null, a quoted string with its quotes, or a whole {...} / [...]. Empty if missing.
std::string field(const std::string& json, std::string_view key) {
    // Appended piece by piece: "\"" + std::string + ... trips g++ 12's -Wrestrict at -O3.
    std::string pattern(1, '"');
    // The quotes and the colon belong to the pattern, so "x" does not match inside a longer key.
    // The first match in the text wins at whatever depth it lies, which is why callers cut out
    // "piece" or "settings" first and look up their keys in that.
    pattern.append(key).append("\":");
    std::size_t start = json.find(pattern);
    if (start == std::string::npos) return "";
    start += pattern.size();
    int depth = 0;
    bool quoted = false;
    std::size_t end = start;
    // Moves end just past the value. Inside quotes, commas and brackets are plain text; outside
    // them, depth counts the brackets opened by the value itself. For [1,[2]] the depth goes 1, 2,
    // 1, 0 and the inner comma is passed over. Strings are taken to hold no escaped quotes.
    for (; end < json.size(); ++end) {
        const char c = json[end];
        if (quoted) {
            quoted = c != '"';
        } else if (c == '"') {
            quoted = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']' || c == ',') {
            // At depth 0 a comma or closing bracket belongs to the enclosing object, so a plain
            // value such as 1 ends before it.
            if (depth == 0) break;
            if (c != ',') --depth;
            // This bracket closes the value's own first one, so it is included in the result.
            if (depth == 0 && c != ',') {
                ++end;
                break;
            }
        }
    }
    return json.substr(start, end - start);
}

float number(const std::string& json, std::string_view key) {
    const std::string text = field(json, key);
    EXPECT_FALSE(text.empty()) << key << " in " << json;
    // A missing key is reported as a failure and read as 0, because std::stof throws on an empty
    // string and would hide which key was missing.
    return text.empty() ? 0.0f : std::stof(text);
}

// The middle of a described node's box, in design points.
eng::Vec2 centreOf(const std::string& described) {
    // x and y are a corner of the box, so half of each side is added: x 100 and width 40 give 120.
    // A node that was not found has none of these fields, which shows up as failures in number.
    return {number(described, "x") + number(described, "width") / 2,
            number(described, "y") + number(described, "height") / 2};
}

class PageHooksTest : public testsupport::InGameTest {
protected:
    // ASSERT cannot be used in a function that returns a value, so a failed start is recorded here
    // and returned as nullptr; callers have to check it before using the board.
    GameBoard* enterClassicGame() {
        GameLayer* layer = driver->enterGame(GAME_MODE_CLASSIC);
        EXPECT_NE(layer, nullptr);
        return layer ? layer->getGameBoard() : nullptr;
    }
};

TEST(PageHooksFieldTest, TheHelperReadsNestedValues) {
    // The string "p,q}" holds both characters that would end a value outside quotes, and "x" is
    // looked up from the outer object though it lies in the inner one.
    const std::string json = R"({"a":1,"o":{"x":-2.5,"s":"p,q}"},"l":[1,[2]],"z":null})";
    EXPECT_EQ(field(json, "a"), "1");
    EXPECT_EQ(field(json, "o"), R"({"x":-2.5,"s":"p,q}"})");
    EXPECT_EQ(field(json, "x"), "-2.5");
    EXPECT_EQ(field(json, "s"), R"("p,q}")");
    EXPECT_EQ(field(json, "l"), "[1,[2]]");
    EXPECT_EQ(field(json, "z"), "null");
    EXPECT_EQ(field(json, "missing"), "");
}

TEST_F(PageHooksTest, OnTheMenuThereIsNoBoardNorPiece) {
    const std::string state = describeGameState();
    // field keeps a string's quotes, so the expected text has them too. That also tells the string
    // "null" from a bare null.
    EXPECT_EQ(field(state, "scene"), "\"menu\"") << state;
    EXPECT_EQ(field(state, "piece"), "null") << state;
    // -1 stands for no board.
    EXPECT_EQ(field(state, "gameState"), "-1") << state;
    EXPECT_EQ(field(state, "cells"), "0") << state;
    EXPECT_EQ(field(state, "paused"), "false") << state;
}

TEST_F(PageHooksTest, InAGameThePieceIsReportedInCellsAndFollowsItsMoves) {
    GameBoard* board = enterClassicGame();
    ASSERT_NE(board, nullptr);
    // A known one-cell piece replaces whatever was dealt, which makes the width, height and type
    // below predictable. Column 5 leaves room for the two moves to the left.
    board->addANewBlockGroup(DotGroup::create());
    board->moveCurrentBlockToGrid(5, 15);

    std::string state = describeGameState();
    EXPECT_EQ(field(state, "scene"), "\"game\"") << state;
    EXPECT_EQ(field(state, "gameState"), std::to_string(GAME_STATE_PLAYING)) << state;
    EXPECT_EQ(field(state, "mode"), std::to_string(GAME_MODE_CLASSIC)) << state;
    std::string piece = field(state, "piece");
    EXPECT_EQ(field(piece, "x"), "5") << piece;
    EXPECT_EQ(field(piece, "y"), "15") << piece;
    EXPECT_EQ(field(piece, "width"), "1") << piece;
    EXPECT_EQ(field(piece, "height"), "1") << piece;
    EXPECT_EQ(field(piece, "type"), std::to_string(BLOCK_GROUP_DOT)) << piece;
    // The colour is read from the piece, as the test does not choose it.
    EXPECT_EQ(field(piece, "color"),
              std::to_string(board->getCurrentBlockGroup()->getColorIndex()));

    driver->keyDown(eng::KeyCode::KEY_LEFT_ARROW);
    driver->keyUp(eng::KeyCode::KEY_LEFT_ARROW);
    piece = field(describeGameState(), "piece");
    EXPECT_EQ(field(piece, "x"), "4") << "one column left: " << piece;
    EXPECT_EQ(field(piece, "y"), "15") << piece;

    const std::string button = describeNode("leftButton");
    ASSERT_EQ(field(button, "found"), "true") << button;
    // The box is used the way the page would use it: its middle is tapped with no conversion in
    // between. If describeNode reported another coordinate space, the tap would miss and the piece
    // would stay in column 4.
    driver->tap(centreOf(button));
    piece = field(describeGameState(), "piece");
    EXPECT_EQ(field(piece, "x"), "3") << "the button's box is where it is tapped: " << piece;
}

TEST_F(PageHooksTest, ADropAddsToTheScoreAndSettlesTheCells) {
    GameBoard* board = enterClassicGame();
    ASSERT_NE(board, nullptr);
    board->addANewBlockGroup(DotGroup::create());
    board->moveCurrentBlockToGrid(5, 15);
    const std::string before = describeGameState();

    driver->pressKey(eng::KeyCode::KEY_SPACE);
    const std::string after = describeGameState();
    EXPECT_GT(number(after, "score"), number(before, "score")) << after;
    // A dot fills one cell, so the count rises by exactly one; a cleared row would break this sum,
    // which is why a single dot is dropped.
    EXPECT_EQ(number(after, "cells"), number(before, "cells") + 1) << after;
    EXPECT_EQ(field(after, "score"), std::to_string(GameData::getInstance()->getLevelScore()));
    EXPECT_NE(field(after, "piece"), "null") << "the next piece falls";
}

TEST_F(PageHooksTest, SettingsFollowTheSwitches) {
    GameData* data = GameData::getInstance();
    QxSoundEngine* sound = QxSoundEngine::getInstance();
    // Counts through the eight combinations of three switches, one bit each. Mask 5 is gesture and
    // sound on with shadow off, so two fields that were swapped in the JSON cannot agree in every
    // round.
    for (int mask = 0; mask < 8; ++mask) {
        const bool gesture = mask & 1, shadow = mask & 2, soundOn = mask & 4;
        data->setIsUseGuesture(gesture);
        data->setIsUsePredict(shadow);
        sound->setSoundEnable(soundOn);
        const std::string settings = field(describeGameState(), "settings");
        auto word = [](bool on) { return std::string(on ? "true" : "false"); };
        EXPECT_EQ(field(settings, "gesture"), word(gesture)) << settings;
        EXPECT_EQ(field(settings, "shadow"), word(shadow)) << settings;
        EXPECT_EQ(field(settings, "sound"), word(soundOn)) << settings;
    }
}

TEST_F(PageHooksTest, ASwitchIsDescribedWithWhetherItIsOn) {
    ASSERT_NE(enterClassicGame(), nullptr);
    driver->tap(centreOf(describeNode("pauseButton")));
    // The settings button's box is read after the panel has finished growing, so that its middle
    // is where the button comes to rest.
    driver->stepSeconds(kPanelGrown);
    driver->tap(centreOf(describeNode("settingsButton")));
    driver->stepSeconds(0.6);  // the turn to the settings
    // The starting position is asked for instead of assumed, so the test holds whichever way the
    // switch stands; the tap must turn it to the opposite.
    const bool on = QxSoundEngine::getInstance()->isSoundEnable();
    const std::string before = describeNode("soundSwitch");
    EXPECT_EQ(field(before, "selected"), on ? "true" : "false") << before;
    driver->tap(centreOf(before));
    EXPECT_EQ(field(describeNode("soundSwitch"), "selected"), on ? "false" : "true");
    // The field is missing altogether here, not false: field gives an empty string for a key that
    // is not there.
    EXPECT_EQ(field(describeNode("settingsButton"), "selected"), "") << "a button is no switch";
}

TEST_F(PageHooksTest, BestScoresAreTheRecordsOfEachModeInOrder) {
    GameData* data = GameData::getInstance();
    // Four different values make a wrong order visible, and the 0 checks that a mode without a
    // record keeps its place in the list.
    const int records[GameData::MODE_COUNT] = {12, 0, 345, 67890};
    for (int mode = 0; mode < GameData::MODE_COUNT; ++mode) data->bestRecords[mode] = records[mode];
    EXPECT_EQ(field(describeGameState(), "best"), "[12,0,345,67890]");
}

TEST_F(PageHooksTest, TappingTheMiddleOfDescribedBoxesChoosesAModeAndStartsItsGame) {
    const std::string play = describeNode("playButton");
    EXPECT_EQ(field(play, "found"), "true") << play;
    EXPECT_EQ(field(play, "visible"), "true") << play;
    EXPECT_GT(number(play, "width"), 0);
    EXPECT_GT(number(play, "height"), 0);
    EXPECT_EQ(field(describeNode("modeMenu"), "found"), "false") << "no mode choice yet";

    driver->tap(centreOf(play));
    driver->stepSeconds(kPanelGrown);
    EXPECT_EQ(field(describeNode("modeMenu"), "found"), "true") << "the mode choice opened";

    // "modeMenu#0" is the classic item: the child of the mode menu tagged 0.
    const std::string classic = describeNode("modeMenu#0");
    ASSERT_EQ(field(classic, "found"), "true") << classic;
    EXPECT_EQ(field(classic, "visible"), "true") << classic;
    // Finds the same item by walking the tree, without describeNode's own name lookup, so that the
    // two positions compared below are worked out separately.
    eng::Node* item = driver->find([](eng::Node* n) {
        return n->getTag() == GAME_MODE_CLASSIC && n->getParent() &&
               n->getParent()->getName() == "modeMenu";
    });
    ASSERT_NE(item, nullptr);
    const eng::Size size = item->getContentSize();
    // The middle is converted from the item's own space, so the position and scale of its parents
    // count in the expected point.
    const eng::Vec2 middle = item->convertToWorldSpace({size.width / 2, size.height / 2});
    const eng::Vec2 described = centreOf(classic);
    EXPECT_NEAR(described.x, middle.x, 0.5f);
    EXPECT_NEAR(described.y, middle.y, 0.5f);
    // Were the part after '#' ignored, both names would describe the same box and the heights
    // would be equal.
    EXPECT_NE(centreOf(describeNode("modeMenu#1")).y, described.y) << "another mode's item";

    driver->tap(described);
    driver->step();
    const std::string state = describeGameState();
    EXPECT_EQ(field(state, "scene"), "\"game\"") << state;
    EXPECT_EQ(field(state, "mode"), std::to_string(GAME_MODE_CLASSIC)) << state;
}

TEST_F(PageHooksTest, ANodeUnderAHiddenParentIsFoundButNotVisible) {
    eng::Node* play = driver->findByName("playButton");
    ASSERT_NE(play, nullptr);
    ASSERT_NE(play->getParent(), nullptr);
    // The parent is hidden, not the button, whose own flag is left alone. "visible" therefore has
    // to take the ancestors into account.
    play->getParent()->setVisible(false);
    const std::string described = describeNode("playButton");
    EXPECT_EQ(field(described, "found"), "true") << described;
    EXPECT_EQ(field(described, "visible"), "false") << described;
}

TEST_F(PageHooksTest, UnknownNamesAreNotFound) {
    // The whole JSON is compared, so no box may be reported for a node that is not there.
    // "modeMenu#0" fails at this point because the menu is not open yet, and "playButton#12345"
    // because finding the node is not enough without a child of that tag.
    for (const char* name : {"noSuchNode", "", "#0", "modeMenu#0", "playButton#12345"}) {
        EXPECT_EQ(describeNode(name), R"({"found":false})") << '"' << name << '"';
    }
    driver->tap(centreOf(describeNode("playButton")));
    // The same name that was unknown above is found now, so the failures below come from the tag
    // and not from a closed menu.
    ASSERT_EQ(field(describeNode("modeMenu#0"), "found"), "true");
    // No item has the tag, or what follows '#' is not a tag at all.
    for (const char* name :
         {"modeMenu#99", "modeMenu#-1", "modeMenu#", "modeMenu#x", "modeMenu#0x"}) {
        // What follows '#' must be a number to its last character: "0x" begins with the valid tag
        // 0 and is still refused.
        EXPECT_EQ(describeNode(name), R"({"found":false})") << '"' << name << '"';
    }
}

}  // namespace
