// GameData's counters: scoring by level, the level every ten rows, game over
// and a new game, and the listener rules. Each test starts from an empty store.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "TestDriver.h"
#include "data/GameData.h"
#include "data/QxDataChangeListener.h"
#include "data/QxTools.h"
#include "io/AtomicFile.h"
#include "io/StoreFormat.h"
#include "io/UserDefault.h"

namespace {

// Opens in binary mode so that line-end translation cannot change the encoded bytes. A file that
// cannot be opened gives an empty string, since both iterators then stand at the end.
std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// datachangeHandler gets no argument, so a test can see how often it was told but not of what; the
// values have to be read from GameData afterwards.
class CountingListener : public QxDataChangeListener {
public:
    void datachangeHandler() override { ++calls; }
    int calls = 0;
};

// The tests go through two singletons, GameData and the UserDefault store behind it. Releasing
// GameData makes the next data() call build it anew from the store; destroying UserDefault as well
// forces the values to come from the file.
class GameDataTest : public ::testing::Test {
protected:
    // The path must be set before the test's first data() call, because GameData takes its
    // starting values from the store.
    void SetUp() override {
        dir_ = testsupport::makeTempDir("gamedata");
        eng::UserDefault::setStorePath(dir_ + "/store");
    }
    // The singletons outlive the fixture object, so without this one test's scores would reach the
    // next. The folder goes last, once nothing that works on its file is left.
    void TearDown() override {
        GameData::releaseInstance();
        eng::UserDefault::destroyInstance();
        testsupport::removeTree(dir_);
    }
    // Fetches the instance on each call instead of keeping a pointer, because several tests
    // release it halfway and a kept pointer would dangle.
    static GameData* data() { return GameData::getInstance(); }
    // Clears single rows until the level is reached (level 1 at the start of a game).
    static void raiseLevelTo(int level) {
        while (data()->getPlayerLevel() < level) data()->cleanUpRowsHandler(1);
    }
    // A cleared game stands at level 1, not 0. The last check looks at the board, since one filled
    // cell already counts as level data.
    static void expectClearedCounters() {
        EXPECT_EQ(data()->getPlayerLevel(), 1);
        EXPECT_EQ(data()->getLevelScore(), 0);
        EXPECT_EQ(data()->getLevelRemoveRowCount(), 0);
        EXPECT_EQ(data()->getLevelTetrisCount(), 0);
        EXPECT_FALSE(data()->isHasLevelData());
    }

    std::string dir_;
};

// Points are the level times the entry for the number of rows: three rows at level 10 give 10 *
// 300 = 3000, four at level 99 give 99 * 1200 = 118800.
TEST_F(GameDataTest, ARowClearScoresTheLevelTimesTheTableEntry) {
    const int points[] = {40, 100, 300, 1200};
    for (int level : {1, 3, 10, 99}) {
        for (int rows = 1; rows <= 4; ++rows) {
            // raiseLevelTo can only go up. Without this reset the inner loop's 1 + 2 + 3 + 4 = 10
            // rows would themselves lift the game a level.
            data()->resetLevelData();
            raiseLevelTo(level);
            // The rows cleared on the way up have scored too, so only the difference counts.
            // Reaching level 3 takes ten rows at 40 and ten at 80 points, so before is already
            // 1200.
            int before = data()->getLevelScore();
            data()->cleanUpRowsHandler(rows);
            EXPECT_EQ(data()->getLevelScore() - before, level * points[rows - 1])
                << "level " << level << ", " << rows << " rows";
        }
    }
}

TEST_F(GameDataTest, TheLevelRisesEveryTenRowsUpTo99) {
    struct Case {
        int rows;
        int level;
    };
    // The level is 1 plus a tenth of the rows, rounded down and capped at 99: 979 rows give 1 + 97
    // = 98, 980 give 99, and 2000 would give 201 but stay at 99. The row count itself is not
    // capped.
    const Case cases[] = {{9, 1}, {10, 2}, {19, 2}, {979, 98}, {980, 99}, {2000, 99}};
    for (const Case& c : cases) {
        data()->resetLevelData();
        for (int i = 0; i < c.rows; ++i) data()->cleanUpRowsHandler(1);
        EXPECT_EQ(data()->getLevelRemoveRowCount(), c.rows);
        EXPECT_EQ(data()->getPlayerLevel(), c.level) << c.rows << " rows";
    }
}

TEST_F(GameDataTest, TheClearThatRaisesTheLevelIsScoredAtTheOldLevel) {
    data()->cleanUpRowsHandler(4);
    data()->cleanUpRowsHandler(4);
    // Two clears of four rows at level 1 make 2 * 1200 points and leave the game at eight rows,
    // two short of the next level.
    EXPECT_EQ(data()->getLevelScore(), 2400);
    data()->cleanUpRowsHandler(2);  // rows 9 and 10
    // These two rows bring the count to ten but still earn 1 * 100, not 2 * 100: the score is
    // added before the level changes.
    EXPECT_EQ(data()->getLevelScore(), 2500);
    EXPECT_EQ(data()->getPlayerLevel(), 2);
    data()->cleanUpRowsHandler(1);
    // The first row cleared at level 2 earns 2 * 40 = 80.
    EXPECT_EQ(data()->getLevelScore(), 2580);
}

TEST_F(GameDataTest, EveryDealtPieceCountsAndScoresTen) {
    data()->addABlockGroupHandler();
    EXPECT_EQ(data()->getLevelScore(), 10);
    // Starts at 1 because one piece has been dealt already; 19 more make 20 pieces and 20 * 10 =
    // 200 points.
    for (int i = 1; i < 20; ++i) data()->addABlockGroupHandler();
    EXPECT_EQ(data()->getLevelTetrisCount(), 20);
    EXPECT_EQ(data()->getLevelScore(), 200);
}

TEST_F(GameDataTest, RowCountsOutsideOneToFourChangeNothing) {
    // Starts from 1200 points and four rows, so that a bad count which wiped the counters would
    // show as well as one which added to them.
    data()->cleanUpRowsHandler(4);
    CountingListener listener;
    data()->addAListener(&listener);
    // Covers both neighbours of the valid range and the two int extremes, which would overflow a
    // sum or reach far outside a points table if they were used.
    for (int rows : {0, -1, 5, INT_MIN, INT_MAX}) {
        data()->cleanUpRowsHandler(rows);
        EXPECT_EQ(data()->getLevelScore(), 1200) << rows;
        EXPECT_EQ(data()->getLevelRemoveRowCount(), 4) << rows;
        EXPECT_EQ(data()->getPlayerLevel(), 1) << rows;
    }
    EXPECT_EQ(listener.calls, 1) << "only the call at registration";
    // The listener is a local object while GameData lives on until TearDown, so it has to be
    // unregistered before the test returns.
    data()->removeAListener(&listener);
}

TEST_F(GameDataTest, ListenersAreCalledOnAddAndOncePerRegistration) {
    CountingListener a;
    CountingListener b;
    data()->addAListener(&a);
    EXPECT_EQ(a.calls, 1) << "shown the current data at once";
    data()->addAListener(&a);
    data()->addAListener(&b);
    // Drops the calls made by the three registrations, so the counts below come from the changes
    // alone.
    a.calls = b.calls = 0;

    data()->addABlockGroupHandler();
    // a is registered twice and so is told twice for one change; b, registered once, is told once.
    EXPECT_EQ(a.calls, 2);
    EXPECT_EQ(b.calls, 1);

    // Takes away one of a's two registrations, not both; the next change raises a from 2 to 3.
    data()->removeAListener(&a);
    data()->dataChanged();
    EXPECT_EQ(a.calls, 3) << "one registration is left";
    data()->removeAListener(&a);
    data()->removeAListener(&a);  // not registered any more: nothing
    data()->resetLevelData();
    EXPECT_EQ(a.calls, 3);
    // b has heard the dealt piece, the explicit dataChanged and the reset. A new game therefore
    // notifies its listeners too.
    EXPECT_EQ(b.calls, 3);
    data()->removeAListener(&b);
}

// A listener that unregisters while being told must not make the walk skip or repeat the others.
TEST_F(GameDataTest, AListenerLeavingDuringTheWalkDoesNotDisturbIt) {
    struct Leaving : QxDataChangeListener {
        void datachangeHandler() override {
            // The first call comes from addAListener itself, so leaving waits for the second one,
            // which arrives in the middle of dataChanged's walk.
            if (++calls > 1) GameData::getInstance()->removeAListener(this);
        }
        int calls = 0;
    } leaving;
    CountingListener second;
    CountingListener third;
    data()->addAListener(&leaving);
    data()->addAListener(&second);
    data()->addAListener(&third);
    data()->dataChanged();  // leaving goes
    // One call at registration and one in this walk. If the removal had shifted the list under the
    // walk, second, which stands right behind leaving, would still be at 1.
    EXPECT_EQ(second.calls, 2);
    EXPECT_EQ(third.calls, 2);
    data()->dataChanged();
    EXPECT_EQ(leaving.calls, 2);
    EXPECT_EQ(second.calls, 3);
    EXPECT_EQ(third.calls, 3);
    // leaving has already unregistered itself, so just the other two local listeners must go
    // before they are destroyed.
    data()->removeAListener(&second);
    data()->removeAListener(&third);
}

TEST_F(GameDataTest, GameOverKeepsTheBetterScoreAndClearsTheGame) {
    struct Case {
        int best;
        int pieces;  // 10 points each
        int expectedBest;
    };
    // Best scores only rise from case to case: a save never takes one back down.
    const Case cases[] = {{0, 0, 0}, {50, 3, 50}, {50, 7, 70}};
    // The second case scores 3 * 10 = 30 against a best of 50, which stays; the third scores 70
    // and replaces it.
    for (const Case& c : cases) {
        data()->setGameMode(GAME_MODE_GROW);
        data()->bestRecords[GAME_MODE_GROW] = c.best;
        // A filled cell makes isHasLevelData true, so expectClearedCounters can tell that the
        // game's end emptied the board.
        data()->levelBoardData[0][4] = 2;
        for (int i = 0; i < c.pieces; ++i) data()->addABlockGroupHandler();
        CountingListener listener;
        data()->addAListener(&listener);

        data()->gameOverHandler();
        EXPECT_EQ(data()->bestRecords[GAME_MODE_GROW], c.expectedBest);
        expectClearedCounters();
        EXPECT_EQ(data()->getGameMode(), GAME_MODE_GROW);
        // One call at registration and one for the whole end of the game, although score, level,
        // board and best record may all change in it.
        EXPECT_EQ(listener.calls, 2);
        data()->removeAListener(&listener);

        GameData::releaseInstance();  // what was stored comes back
        EXPECT_EQ(data()->bestRecords[GAME_MODE_GROW], c.expectedBest);
        expectClearedCounters();
    }
}

TEST_F(GameDataTest, ASaveNeverLowersABestScoreAnotherRunSavedSinceThisOneRead) {
    data()->bestRecords[GAME_MODE_GROW] = 500;
    data()->saveData();
    // Another run on the same folder saves its best scores in the meantime.
    const std::string path = eng::UserDefault::getStorePath();
    eng::StoreEntries entries;
    std::string reason;
    ASSERT_TRUE(eng::StoreFormat::decode(readWhole(path), entries, reason)) << reason;
    // Writes the entries as the store holds them: the mode's number is appended to the key and the
    // decimal text is encoded. Mode 1 gets 10, below the 500 saved above, and mode 2 is left
    // alone.
    for (auto [mode, best] : {std::pair{0, "230"}, std::pair{1, "10"}, std::pair{3, "40"}})
        entries["weouhnjelkdusojlk" + std::to_string(mode)] =
            QxTools::qxEncodeData(best, static_cast<int>(std::strlen(best)));
    ASSERT_TRUE(eng::AtomicFile::replace(path, eng::StoreFormat::encode(entries), reason));

    // This run's classic game scores 70, below the other's 230; its grow best is higher.
    data()->setGameMode(GAME_MODE_CLASSIC);
    data()->levelBoardData[0][4] = 2;
    for (int i = 0; i < 7; ++i) data()->addABlockGroupHandler();
    data()->gameOverHandler();
    // The higher value wins for each mode: 230 over this run's 70, 500 over the other run's 10,
    // nothing for mode 2, and 40, which this run had not read before.
    const int expected[GameData::MODE_COUNT] = {230, 500, 0, 40};
    for (int mode = 0; mode < GameData::MODE_COUNT; ++mode)
        EXPECT_EQ(data()->bestRecords[mode], expected[mode]) << "mode " << mode;
    // Both singletons go, so the second loop has to read the file and cannot be answered from
    // memory.
    GameData::releaseInstance();
    eng::UserDefault::destroyInstance();
    for (int mode = 0; mode < GameData::MODE_COUNT; ++mode)
        EXPECT_EQ(data()->bestRecords[mode], expected[mode]) << "stored, mode " << mode;
}

TEST_F(GameDataTest, GameOverWithoutAKnownModeRecordsNoBestButStillEnds) {
    // Used as an index, -7 or INT_MAX would reach far outside bestRecords, so the mode has to be
    // checked before a record is written.
    for (int mode : {int(GAME_MODE_NONE), 4, -7, INT_MAX}) {
        data()->setGameMode(static_cast<GAME_MODE>(mode));
        data()->levelBoardData[5][5] = 1;
        data()->addABlockGroupHandler();
        data()->gameOverHandler();
        for (int best : data()->bestRecords) EXPECT_EQ(best, 0) << mode;
        expectClearedCounters();
        GameData::releaseInstance();
        EXPECT_FALSE(data()->isHasLevelData()) << "the stored game is cleared too";
    }
}

TEST_F(GameDataTest, ANewGameKeepsModeBestScoresAndSwitches) {
    data()->setGameMode(GAME_MODE_MOVE);
    data()->setIsUseGuesture(false);
    data()->setIsUsePredict(false);
    data()->setIsNeedHelp(false);
    data()->bestRecords[1] = 900;
    data()->levelBoardData[22][9] = 6;
    data()->cleanUpRowsHandler(4);
    data()->addABlockGroupHandler();
    ASSERT_TRUE(data()->isHasLevelData());
    // Writes out what the setters left pending, so that isDirty below reports only what
    // resetLevelData does.
    eng::UserDefault::getInstance()->flush();

    data()->resetLevelData();
    expectClearedCounters();
    EXPECT_EQ(data()->getGameMode(), GAME_MODE_MOVE);
    EXPECT_FALSE(data()->getIsUseGuesture());
    EXPECT_FALSE(data()->getIsUsePredict());
    EXPECT_FALSE(data()->getIsNeedHelp());
    EXPECT_EQ(data()->bestRecords[1], 900);
    EXPECT_FALSE(eng::UserDefault::getInstance()->isDirty()) << "a new game saves nothing";
}

TEST_F(GameDataTest, AnyCellOfTheBoardMakesAnInterruptedGame) {
    EXPECT_FALSE(data()->isHasLevelData());
    // Two opposite corners and a cell inside, so a search that stops short of the last row or
    // column is noticed.
    for (auto [row, column] : {std::pair{0, 0}, {22, 9}, {11, 3}}) {
        // Zero is a filled cell here; an empty one holds EMPTY_CELL. A test for nonzero values
        // would miss this piece.
        data()->levelBoardData[row][column] = 0;
        EXPECT_TRUE(data()->isHasLevelData());
        // Empties the cell again so that the next position has to be found on its own.
        data()->levelBoardData[row][column] = GameData::EMPTY_CELL;
    }
}

}  // namespace

namespace {

// Another window of the game saving the same store: what the game there would leave
// on disk, written by hand (the encoded forms are the store's own).
void otherWindowSaves(const std::string& path, const eng::StoreEntries& changes) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    eng::StoreEntries entries;
    std::string reason;
    // A fatal failure leaves just this helper, not the test that called it, so the file then stays
    // as it was.
    ASSERT_TRUE(eng::StoreFormat::decode(bytes, entries, reason)) << reason;
    // Replaces or adds the given keys and keeps the other entries as this window last saved them.
    for (const auto& [key, value] : changes) entries.insert_or_assign(key, value);
    // The temporary stream closes at the end of the statement, so the whole file is on disk before
    // the caller reloads it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << eng::StoreFormat::encode(entries);
}

// Encodes the decimal text, not the number's bytes: 130 becomes the three characters "130" before
// qxEncodeData sees it.
std::string encodedInt(int value) {
    const std::string text = std::to_string(value);
    return QxTools::qxEncodeData(text.data(), static_cast<int>(text.size()));
}

// The final digit is the mode, the same number that indexes bestRecords.
constexpr char kBestClassicKey[] = "weouhnjelkdusojlk0";
constexpr char kBestGrowKey[] = "weouhnjelkdusojlk1";
constexpr char kGestureKey[] = "dfpjewlksdipklw32e";
// Ends in the cell's row and column. Unlike the best scores and the switch, a cell's value is
// stored as a plain number.
constexpr char kBottomLeftCellKey[] = "duolksdljlwjeljdsl_0_0";

}  // namespace

TEST_F(GameDataTest, AnotherWindowsSaveKeepsTheHigherBestTheLastSwitchAndThisBoard) {
    data()->bestRecords[GAME_MODE_CLASSIC] = 100;
    data()->bestRecords[GAME_MODE_GROW] = 500;
    data()->levelBoardData[0][1] = 2;
    data()->saveData();
    // One change for each rule: a best above this window's (130 over 100), one below it (90 under
    // 500), a switch turned off, and a cell that is empty on this window's board.
    otherWindowSaves(dir_ + "/store", {{kBestClassicKey, encodedInt(130)},
                                       {kBestGrowKey, encodedInt(90)},
                                       {kGestureKey, encodedInt(0)},
                                       {kBottomLeftCellKey, 4}});
    CountingListener listener;
    data()->addAListener(&listener);
    eng::UserDefault::getInstance()->reload();
    EXPECT_EQ(data()->bestRecords[GAME_MODE_CLASSIC], 130);
    EXPECT_EQ(data()->bestRecords[GAME_MODE_GROW], 500) << "the higher of the two";
    EXPECT_FALSE(data()->getIsUseGuesture()) << "the switch set last";
    EXPECT_EQ(data()->levelBoardData[0][0], GameData::EMPTY_CELL) << "this window's own board";
    EXPECT_EQ(data()->levelBoardData[0][1], 2);
    EXPECT_EQ(listener.calls, 2) << "once when added, once for the reload";

    // This window's next save keeps both best scores and its own board.
    data()->setIsUsePredict(false);
    // The board taken from memory replaces the other window's cell in the store, which is why cell
    // 0,0 reads back as empty below.
    data()->saveCurrentLeveData();
    data()->saveData();
    GameData::releaseInstance();
    // With both singletons gone, the checks that follow read what the save left in the file.
    eng::UserDefault::destroyInstance();
    EXPECT_EQ(data()->bestRecords[GAME_MODE_CLASSIC], 130);
    EXPECT_EQ(data()->bestRecords[GAME_MODE_GROW], 500);
    EXPECT_FALSE(data()->getIsUseGuesture());
    EXPECT_FALSE(data()->getIsUsePredict());
    EXPECT_EQ(data()->levelBoardData[0][0], GameData::EMPTY_CELL);
    EXPECT_EQ(data()->levelBoardData[0][1], 2);
    data()->removeAListener(&listener);
}
