// The stored form of GameData: the number encoding, the keys and values of a
// first run, a save read back by a fresh instance, each save point as one write
// of the store, and stored values the game never writes, brought back into range.

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "TestDriver.h"
#include "data/GameData.h"
#include "data/QxTools.h"
#include "io/FileOps.h"
#include "io/StoreFormat.h"
#include "io/UserDefault.h"

namespace {

// The length is passed along, so zero bytes inside the text are encoded as well and do not end it.
std::string encode(const std::string& text) {
    return QxTools::qxEncodeData(text.data(), static_cast<int>(text.size()));
}

// Row first, then column, in plain decimal: row 4, column 2 ends in "_4_2".
std::string cellKey(int row, int column) {
    return "duolksdljlwjeljdsl_" + std::to_string(row) + "_" + std::to_string(column);
}

// Indexed by game mode; the last digit of the key is the mode's number, so GAME_MODE_GROW, which
// is 1, has the second key.
const char* const kBestKeys[] = {"weouhnjelkdusojlk0", "weouhnjelkdusojlk1", "weouhnjelkdusojlk2",
                                 "weouhnjelkdusojlk3"};

TEST(QxToolsTest, NumbersAreWrittenAsPrintfDoes) {
    // INT_MIN is here because it has no positive counterpart in an int: code that flips the sign
    // before writing the digits would fail on it.
    for (int value : {0, 7, -1, 1200, INT_MAX, INT_MIN}) {
        EXPECT_EQ(QxTools::qxIntToStr(value), std::to_string(value));
    }
}

TEST(QxToolsTest, EncodedLengthsAndPadsFollowTheGroupsOfThree) {
    struct Case {
        const char* text;
        std::size_t length;
        std::size_t pads;
    };
    // Three bytes make four characters, and a short last group is padded to four. "1200" is one
    // full group and one byte over: eight characters, the last two pads.
    const Case cases[] = {{"", 0, 0}, {"1", 4, 2}, {"-1", 4, 1}, {"100", 4, 0}, {"1200", 8, 2}};
    const std::string alphabet = QxTools::ALPHABET;
    for (const Case& c : cases) {
        std::string encoded = encode(c.text);
        ASSERT_EQ(encoded.size(), c.length) << c.text;
        std::size_t body = c.length - c.pads;
        EXPECT_EQ(encoded.find_first_of('='), c.pads ? body : std::string::npos) << c.text;
        // The first character outside the alphabet must be the first pad, so the body holds
        // alphabet characters throughout.
        EXPECT_EQ(encoded.find_first_not_of(alphabet), c.pads ? body : std::string::npos);
        EXPECT_EQ(QxTools::qxDecodeData(encoded), c.text);
    }
}

TEST(QxToolsTest, TheAlphabetIsOurOwn) {
    const std::string alphabet = QxTools::ALPHABET;
    ASSERT_EQ(alphabet.size(), 64u);
    // A set drops repeats, so 64 entries mean that no character stands for two values.
    EXPECT_EQ(std::set<char>(alphabet.begin(), alphabet.end()).size(), 64u);
    for (char c : alphabet) {
        // Printable and not a space. The pad is kept out as well, since decoding ends at the first
        // one.
        EXPECT_TRUE(c > ' ' && c <= '~') << int(c);
        EXPECT_NE(c, '=');
    }
    EXPECT_NE(alphabet.substr(0, 4), "ABCD");
    EXPECT_NE(encode("1"), "MQ==") << "not the standard encoding";
}

TEST(QxToolsTest, EveryByteSurvivesARoundTrip) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    for (std::size_t length = 0; length <= 10; ++length) {
        // Longer parts start further down: length 1 at byte 230, length 10 at byte 50. The
        // subtraction is unsigned, so with a length above 12 it would wrap round.
        std::string part = bytes.substr(250 - length * 20, length);
        EXPECT_EQ(QxTools::qxDecodeData(encode(part)), part) << length;
    }
    EXPECT_EQ(QxTools::qxDecodeData(encode(bytes)), bytes);
}

TEST(QxToolsTest, DecodingStopsAtThePadOrAForeignCharacter) {
    std::string one = encode("1");
    std::string twelve = encode("12");
    EXPECT_EQ(QxTools::qxDecodeData(""), "");
    EXPECT_EQ(QxTools::qxDecodeData(one + twelve), "1") << "nothing after the first pad";
    EXPECT_EQ(QxTools::qxDecodeData(encode("100") + " " + encode("200")), "100");
    // Three characters carry 18 bits, enough for two whole bytes; the two bits left over are
    // dropped.
    EXPECT_EQ(QxTools::qxDecodeData(encode("100").substr(0, 3)), "10");
    // One character carries six bits, less than a byte.
    EXPECT_EQ(QxTools::qxDecodeData(encode("100") + one.substr(0, 1)), "100")
        << "a lone last character adds nothing";
    // A null pointer or a negative length encodes to nothing, whatever the other argument says.
    EXPECT_EQ(QxTools::qxEncodeData(nullptr, 5), "");
    EXPECT_EQ(QxTools::qxEncodeData("abc", -3), "");
}

// Gives each test a store file of its own. GameData is not made here: a test first writes the
// stored values it needs, then calls GameData::getInstance, which reads them.
class SavedDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testsupport::makeTempDir("saveddata");
        // The path is set before anything asks for the store, so its first use already looks in
        // the new folder.
        eng::UserDefault::setStorePath(dir_ + "/store");
    }
    void TearDown() override {
        // GameData goes before the store it reads and writes, and the folder last, so nothing
        // survives into the next test.
        GameData::releaseInstance();
        eng::UserDefault::destroyInstance();
        testsupport::removeTree(dir_);
    }
    // Looked up on each call, since some tests destroy the instance halfway and a kept pointer
    // would dangle.
    static eng::UserDefault* store() { return eng::UserDefault::getInstance(); }
    static std::string decoded(const std::string& key) {
        // An absent key gives "", the same as an encoded empty text. Where the difference matters,
        // tests use hasKey or a default of their own.
        return QxTools::qxDecodeData(store()->getStringForKey(key, ""));
    }
    static void storeEncoded(const std::string& key, const std::string& text) {
        store()->setStringForKey(key, encode(text));
    }

    std::string dir_;
};

TEST_F(SavedDataTest, TheFirstRunStoresTheInitialValues) {
    // The marker is still absent here. GameData takes that as a first run and writes the initial
    // values, then sets the marker to 1.
    ASSERT_EQ(store()->getIntegerForKey("isHavaSaveFileXml_ct", 0), 0);
    GameData* data = GameData::getInstance();

    EXPECT_EQ(store()->getIntegerForKey("isHavaSaveFileXml_ct", 0), 1);
    EXPECT_EQ(decoded("dfpjewlksdipklw32e"), "1");
    EXPECT_EQ(decoded("sdoikjwseduowenk"), "1");
    for (const char* key : kBestKeys) EXPECT_EQ(decoded(key), "0") << key;
    // Asked separately, because getBoolForKey alone would not tell a stored value from a default.
    EXPECT_TRUE(store()->hasKey("dakljfaeikldkkhelp"));
    EXPECT_TRUE(store()->getBoolForKey("dakljfaeikldkkhelp", false));
    EXPECT_EQ(decoded("sjlksjdnilnds"), "1");
    EXPECT_EQ(decoded("sdioplskdlks"), "0");
    EXPECT_EQ(decoded("er908u3w4klwesdilus"), "0");
    EXPECT_EQ(decoded("sdhklsjjkwhjekj"), "-1");
    EXPECT_EQ(decoded("dfdadgacdapomcount"), "0");
    for (int row = 0; row < 23; ++row) {
        for (int column = 0; column < 10; ++column) {
            // The default of 99 is never a stored cell, so a missing key cannot pass for the empty
            // cell -1. ASSERT ends the test at the first bad cell, where EXPECT could report 230
            // of them.
            ASSERT_EQ(store()->getIntegerForKey(cellKey(row, column), 99), -1)
                << row << "," << column;
        }
    }
    EXPECT_FALSE(store()->isDirty()) << "all of it flushed";

    EXPECT_EQ(data->getPlayerLevel(), 1);
    // No mode has been chosen yet, which is the -1 found in the store above.
    EXPECT_EQ(data->getGameMode(), GAME_MODE_NONE);
    EXPECT_TRUE(data->getIsUseGuesture());
    EXPECT_TRUE(data->getIsUsePredict());
    EXPECT_TRUE(data->getIsNeedHelp());
}

// The real calls; every rename (each one a write of the store) keeps what it put in place.
class WriteRecorder : public eng::FileOps {
public:
    // From here until the destructor, file calls go through this object. It has to be made before
    // the GameData whose first write is to be counted.
    WriteRecorder() { eng::FileOps::install(this); }
    ~WriteRecorder() override { eng::FileOps::install(nullptr); }

    int rename(const char* from, const char* to) override {
        // Read before the real rename, because afterwards nothing is left under the old name.
        std::ifstream in(from, std::ios::binary);
        writes.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // The rename still takes place, so the store on disk works as usual while it is recorded.
        return FileOps::rename(from, to);
    }
    // The entries of the write-th write.
    eng::StoreEntries entries(std::size_t write) const {
        // A write that was never made throws from at(), and one that cannot be decoded fails the
        // test with the decoder's reason.
        eng::StoreEntries entries;
        std::string reason;
        EXPECT_TRUE(eng::StoreFormat::decode(writes.at(write), entries, reason)) << reason;
        return entries;
    }

    std::vector<std::string> writes;
};

std::string decodedIn(const eng::StoreEntries& entries, const std::string& key) {
    auto found = entries.find(key);
    const std::string* text =
        found == entries.end() ? nullptr : std::get_if<std::string>(&found->second);
    return text ? QxTools::qxDecodeData(*text) : "<none>";
}

TEST_F(SavedDataTest, EverySavePointIsOneWriteOfTheStore) {
    WriteRecorder recorder;
    GameData* data = GameData::getInstance();
    ASSERT_EQ(recorder.writes.size(), 1u) << "the first run";
    // One marker, two switches, four best scores, the help flag, five values of the running game
    // and 23 x 10 cells: 243 entries in a single write.
    EXPECT_EQ(recorder.entries(0).size(), 1u + 2 + 4 + 1 + 5 + 230) << "marker and every key";

    // Setter and save together may add one write, so changing a setting must not flush by itself.
    data->setIsUsePredict(false);
    data->saveData();  // a changed setting, the help flag
    EXPECT_EQ(recorder.writes.size(), 2u);

    data->setGameMode(GAME_MODE_GROW);
    // Seven pieces at ten points each make the 70 expected as the best score below.
    for (int i = 0; i < 7; ++i) data->addABlockGroupHandler();
    data->levelBoardData[0][4] = 2;
    data->saveCurrentLeveData();  // the pause
    EXPECT_EQ(recorder.writes.size(), 3u);

    data->gameOverHandler();
    ASSERT_EQ(recorder.writes.size(), 4u) << "the game over";
    // The fourth write, counted from 0. It must hold the whole result of the game over, because no
    // later write follows to complete it.
    const eng::StoreEntries ended = recorder.entries(3);
    EXPECT_EQ(decodedIn(ended, "weouhnjelkdusojlk1"), "70") << "the best score of the mode";
    EXPECT_EQ(decodedIn(ended, "sdioplskdlks"), "0");
    EXPECT_EQ(decodedIn(ended, "sdhklsjjkwhjekj"), "1") << "the mode stays";
    EXPECT_EQ(std::get<int>(ended.at(cellKey(0, 4))), -1) << "no game left to continue";
    // The prediction switch turned off earlier; ending a game must not bring the settings back to
    // their defaults.
    EXPECT_EQ(decodedIn(ended, "sdoikjwseduowenk"), "0");
}

struct RoundTrip {
    const char* name;
    GAME_MODE mode;
    bool reloadStoreFile;  // the store is read again from its file, as after a restart
};

void PrintTo(const RoundTrip& trip, std::ostream* out) { *out << trip.name; }

// The fixture is already a gtest Test, so the parameter comes in through WithParamInterface.
// TestWithParam would add a second Test base.
class SavedDataRoundTrip : public SavedDataTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(SavedDataRoundTrip, AFreshInstanceReadsBackEverySavedField) {
    GameData* data = GameData::getInstance();
    data->setGameMode(GetParam().mode);
    data->setIsUseGuesture(false);
    data->setIsNeedHelp(false);
    // 7, 1007, 2007 and 3007: a different score for each mode, so mixed-up keys would show.
    for (int mode = 0; mode < 4; ++mode) data->bestRecords[mode] = 1000 * mode + 7;
    for (int i = 0; i < 5; ++i) data->cleanUpRowsHandler(4);  // 20 rows: level 3
    for (int i = 0; i < 9; ++i) data->addABlockGroupHandler();
    for (int row = 0; row < 23; ++row) {
        for (int column = 0; column < 10; ++column) {
            // Runs through the empty cell and all seven colours. Row 3, column 7 gives 37 % 8 - 1
            // = 4.
            data->levelBoardData[row][column] = (row * 10 + column) % 8 - 1;  // -1 to 6
        }
    }
    // Noted before the release below, which ends the instance that data points to.
    const int score = data->getLevelScore();
    data->saveData();
    EXPECT_EQ(decoded("dfpjewlksdipklw32e"), "0");
    EXPECT_EQ(store()->getIntegerForKey(cellKey(3, 7), 99), 37 % 8 - 1);

    GameData::releaseInstance();
    // Without this the new GameData reads the store still in memory; with it, the values must have
    // reached the file.
    if (GetParam().reloadStoreFile) eng::UserDefault::destroyInstance();
    data = GameData::getInstance();

    EXPECT_EQ(data->getGameMode(), GetParam().mode);
    EXPECT_FALSE(data->getIsUseGuesture());
    EXPECT_TRUE(data->getIsUsePredict());
    EXPECT_FALSE(data->getIsNeedHelp());
    for (int mode = 0; mode < 4; ++mode) EXPECT_EQ(data->bestRecords[mode], 1000 * mode + 7);
    EXPECT_EQ(data->getPlayerLevel(), 3);
    EXPECT_EQ(data->getLevelRemoveRowCount(), 20);
    EXPECT_EQ(data->getLevelTetrisCount(), 9);
    EXPECT_EQ(data->getLevelScore(), score);
    for (int row = 0; row < 23; ++row) {
        for (int column = 0; column < 10; ++column) {
            ASSERT_EQ(data->levelBoardData[row][column], (row * 10 + column) % 8 - 1)
                << row << "," << column;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, SavedDataRoundTrip,
                         ::testing::Values(RoundTrip{"InMemoryMove", GAME_MODE_MOVE, false},
                                           RoundTrip{"FromFileNoMode", GAME_MODE_NONE, true},
                                           RoundTrip{"FromFileExpend", GAME_MODE_EXPEND, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SavedDataTest, AbsentKeysReadAsTheirDefaults) {
    // The marker alone: GameData believes that it has run before and reads keys that are not
    // there, and does not write the initial values.
    store()->setIntegerForKey("isHavaSaveFileXml_ct", 1);
    GameData* data = GameData::getInstance();
    EXPECT_FALSE(data->getIsUseGuesture());
    EXPECT_FALSE(data->getIsUsePredict());
    EXPECT_TRUE(data->getIsNeedHelp());
    // An absent mode reads as 0, the classic one, and not as the -1 that a first run stores.
    EXPECT_EQ(data->getGameMode(), GAME_MODE_CLASSIC);
    EXPECT_EQ(data->getPlayerLevel(), 1) << "level 0 read, mended from the row count";
    EXPECT_FALSE(data->isHasLevelData());
    // Asked with a default of its own: getting "absent" back shows that loading did not store the
    // mended value.
    EXPECT_EQ(store()->getStringForKey("sdhklsjjkwhjekj", "absent"), "absent") << "nothing written";
}

// Stored texts the game never writes: the mode, level, counters and cells are brought into range.
struct Stored {
    const char* name;
    const char* mode;
    const char* level;
    const char* rows;
    const char* score;
    const char* pieces;
    // Cells are stored as plain integers, unlike the five texts above, which are encoded first.
    int cell;
    GAME_MODE expectedMode;
    int expectedLevel;
    int expectedRows;
    int expectedScore;
    int expectedPieces;
    int expectedCell;
};

void PrintTo(const Stored& stored, std::ostream* out) { *out << stored.name; }

class SavedDataMending : public SavedDataTest, public ::testing::WithParamInterface<Stored> {};

TEST_P(SavedDataMending, ValuesAreBroughtIntoRange) {
    const Stored& s = GetParam();
    // Without the marker the first run would replace the values stored below.
    store()->setIntegerForKey("isHavaSaveFileXml_ct", 1);
    storeEncoded("sdhklsjjkwhjekj", s.mode);
    storeEncoded("sjlksjdnilnds", s.level);
    storeEncoded("er908u3w4klwesdilus", s.rows);
    storeEncoded("sdioplskdlks", s.score);
    storeEncoded("dfdadgacdapomcount", s.pieces);
    store()->setIntegerForKey(cellKey(4, 2), s.cell);

    GameData* data = GameData::getInstance();
    EXPECT_EQ(data->getGameMode(), s.expectedMode);
    EXPECT_EQ(data->getPlayerLevel(), s.expectedLevel);
    EXPECT_EQ(data->getLevelRemoveRowCount(), s.expectedRows);
    EXPECT_EQ(data->getLevelScore(), s.expectedScore);
    EXPECT_EQ(data->getLevelTetrisCount(), s.expectedPieces);
    EXPECT_EQ(data->levelBoardData[4][2], s.expectedCell);
}

// A level outside 1 to 99 is worked out again from the rows: 25 rows give level 3, and 2000 rows
// stop at 99. A valid level stays even where the rows would give another, as 50 with 12 rows does.
// Numbers are read up to the first character that does not fit: "x" is 0 and " 42z" is 42. Too
// large a number stops at INT_MAX, and a negative counter becomes 0. Cells outside -1 to 6 become
// empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, SavedDataMending,
    ::testing::Values(
        Stored{"InRangeKept", "3", "50", "12", "640", "30", 6, GAME_MODE_EXPEND, 50, 12, 640, 30,
               6},
        Stored{"NoModeKept", "-1", "99", "0", "0", "0", -1, GAME_MODE_NONE, 99, 0, 0, 0, -1},
        Stored{"ModeAbove", "4", "1", "0", "0", "0", 0, GAME_MODE_CLASSIC, 1, 0, 0, 0, 0},
        Stored{"ModeBelow", "-2", "1", "0", "0", "0", 7, GAME_MODE_CLASSIC, 1, 0, 0, 0, -1},
        Stored{"LevelZero", "1", "0", "25", "0", "0", -2, GAME_MODE_GROW, 3, 25, 0, 0, -1},
        Stored{"LevelAbove", "2", "100", "2000", "5", "1", 99, GAME_MODE_MOVE, 99, 2000, 5, 1, -1},
        Stored{"NegativeRows", "0", "-4", "-5", "-10", "-3", 3, GAME_MODE_CLASSIC, 1, 0, 0, 0, 3},
        Stored{"Garbage", "x", " 42z", "", "99999999999", "-99999999999", INT_MIN,
               GAME_MODE_CLASSIC, 42, 0, INT_MAX, 0, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SavedDataTest, ANegativeBestScoreReadsAsNone) {
    store()->setIntegerForKey("isHavaSaveFileXml_ct", 1);
    // The lowest int, written as text. Scores are mended one by one, so the 120 beside it stays.
    storeEncoded(kBestKeys[GAME_MODE_GROW], "-2147483648");
    storeEncoded(kBestKeys[GAME_MODE_MOVE], "120");
    GameData* data = GameData::getInstance();
    EXPECT_EQ(data->bestRecords[GAME_MODE_GROW], 0);
    EXPECT_EQ(data->bestRecords[GAME_MODE_MOVE], 120);
}

TEST_F(SavedDataTest, CountersReadAtTheTopStayThere) {
    store()->setIntegerForKey("isHavaSaveFileXml_ct", 1);
    // Five below the top, so the ten points of the next piece would overflow unless the sum stops
    // at INT_MAX. The row count starts at the top already and is given four more.
    storeEncoded("sdioplskdlks", std::to_string(INT_MAX - 5));
    storeEncoded("er908u3w4klwesdilus", std::to_string(INT_MAX));
    GameData* data = GameData::getInstance();
    // No level is stored, so it reads as 0 and is worked out from the row count, where it stops at
    // 99.
    ASSERT_EQ(data->getPlayerLevel(), 99);
    data->addABlockGroupHandler();
    data->cleanUpRowsHandler(4);
    EXPECT_EQ(data->getLevelScore(), INT_MAX);
    EXPECT_EQ(data->getLevelRemoveRowCount(), INT_MAX);
    EXPECT_EQ(data->getPlayerLevel(), 99);
}

}  // namespace
