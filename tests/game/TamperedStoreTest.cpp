// A store someone edited: every key the game reads set to values the game never
// writes (one key at a time, every cell, every key at once), in the store's own
// format with a sound checksum; and store files whose bytes were edited by hand.
// Each time the game starts on the menu, play offers to continue exactly when the
// stored cells hold a game (and continues that game cell for cell), else a new
// game starts, and a few hundred frames of play follow.

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "TestDriver.h"
#include "app/AppDelegate.h"
#include "app/MenuScene.h"
#include "app/QxKeyBackListener.h"
#include "board/GameBoard.h"
#include "core/Director.h"
#include "data/GameData.h"
#include "data/QxTools.h"
#include "io/StoreFormat.h"
#include "io/UserDefault.h"
#include "menus/ChooseLevelLayer.h"
#include "menus/HelpLayer.h"
#include "menus/PlayConfirmLayer.h"
#include "pieces/BaseBlock.h"
#include "screens/GameLayer.h"
#include "setup/HostSetup.h"

namespace {

using eng::StoreEntries;
using eng::StoreValue;
// (row, column) -> colour index of a settled cell.
using Cells = std::map<std::pair<int, int>, int>;

constexpr char kMarkerKey[] = "isHavaSaveFileXml_ct";
constexpr char kHelpKey[] = "dakljfaeikldkkhelp";
constexpr const char* kEncodedKeys[] = {
    "dfpjewlksdipklw32e",  "sdoikjwseduowenk",   "weouhnjelkdusojlk0", "weouhnjelkdusojlk1",
    "weouhnjelkdusojlk2",  "weouhnjelkdusojlk3", "sjlksjdnilnds",      "sdioplskdlks",
    "er908u3w4klwesdilus", "sdhklsjjkwhjekj",    "dfdadgacdapomcount"};
constexpr const char* kEncodedKeyNames[] = {"Gesture", "Predict", "Best0", "Best1",
                                            "Best2",   "Best3",   "Level", "Score",
                                            "Rows",    "Mode",    "Pieces"};
// A cell of the stored game's bottom row.
constexpr int kOneCellRow = 0;
constexpr int kOneCellColumn = 3;
// A megabyte in each of the 230 cells would make a quarter-gigabyte store: when a
// long value goes to every cell, each cell takes this much of it.
constexpr std::size_t kBulkSlice = 4096;
constexpr int kFramesOfPlay = 480;

std::string encoded(const std::string& text) {
    return QxTools::qxEncodeData(text.data(), static_cast<int>(text.size()));
}

std::string cellKey(int row, int column) {
    return "duolksdljlwjeljdsl_" + std::to_string(row) + "_" + std::to_string(column);
}

bool isCellKey(const std::string& key) { return key.rfind("duolksdljlwjeljdsl_", 0) == 0; }

// An interrupted game of the shifting mode at level 3, stored as the game stores one:
// three rows with a gap each at the bottom and a few cells above.
StoreEntries savedGame() {
    StoreEntries entries;
    entries[kMarkerKey] = 1;
    entries[kHelpKey] = false;
    const char* const texts[] = {"1", "0",    "1200", "0", "340", "95000",
                                 "3", "4560", "25",   "2", "61"};
    for (std::size_t i = 0; i < std::size(kEncodedKeys); ++i) {
        entries[kEncodedKeys[i]] = encoded(texts[i]);
    }
    for (int row = 0; row < GameData::BOARD_ROWS; ++row) {
        for (int column = 0; column < GameData::BOARD_COLUMNS; ++column) {
            const bool settled = (row < 3 && column != row + 5) || (row == 3 && column < 4);
            entries[cellKey(row, column)] = settled ? (row * 3 + column) % 7 : -1;
        }
    }
    return entries;
}

// What the store says of the interrupted game, read by the rule of the stored form and
// not through GameData: cell keys holding an integer colour index.
Cells storedCells(const StoreEntries& entries) {
    Cells cells;
    for (int row = 0; row < GameData::BOARD_ROWS; ++row) {
        for (int column = 0; column < GameData::BOARD_COLUMNS; ++column) {
            auto found = entries.find(cellKey(row, column));
            if (found == entries.end()) continue;
            const int* color = std::get_if<int>(&found->second);
            if (color && *color >= 0 && *color <= GameData::MAX_COLOR) {
                cells[{row, column}] = *color;
            }
        }
    }
    return cells;
}

Cells boardCells(const GameBoard* board) {
    Cells cells;
    for (const auto& [key, block] : board->getBoardBlocks()) {
        if (block) cells[{block->getYNum(), block->getXNum()}] = block->getColorIndex();
    }
    return cells;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The game from a fresh start to a few hundred frames of play, on a store file
// written by each test.
class TamperedStoreTest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = testsupport::makeTempDir("tampered-store"); }
    void TearDown() override {
        driver_.reset();
        testsupport::removeTree(dir_);
    }

    std::string storePath() const { return cubetumble::storeFileIn(dir_); }

    void launch() {
        testsupport::TestDriver::Options options;
        options.dataDir = dir_;
        driver_ = std::make_unique<testsupport::TestDriver>(
            [] { return std::make_unique<AppDelegate>(); }, options);
        ASSERT_TRUE(driver_->launched());
        driver_->step();
    }

    eng::Node* openPanel() const { return driver_->findByTag(KEY_BACK_PANEL_TAG); }

    // Start, menu, play: the stored game continued when `game` holds cells, else a new
    // classic game; then the first-game help closed if it shows, and play.
    void startAndPlay(const Cells& game) {
        launch();
        ASSERT_NE(dynamic_cast<MenuScene*>(eng::Director::getInstance()->getRunningScene()),
                  nullptr);
        driver_->tapNode(driver_->findByName("playButton"));
        if (!game.empty()) {
            ASSERT_NE(dynamic_cast<PlayConfirmLayer*>(openPanel()), nullptr) << "continue offered";
            driver_->stepSeconds(0.5);  // the panel grows in
            driver_->tapNode(driver_->findByName("continueButton"));
        } else {
            ASSERT_NE(dynamic_cast<ChooseLevelLayer*>(openPanel()), nullptr) << "modes offered";
            driver_->stepSeconds(0.5);
            eng::Node* modes = driver_->findByName("modeMenu");
            ASSERT_NE(modes, nullptr);
            driver_->tapNode(modes->getChildByTag(GAME_MODE_CLASSIC));
        }
        driver_->step(2);
        GameLayer* layer = GameLayer::getInstance();
        ASSERT_NE(layer, nullptr);
        ASSERT_NE(layer->getGameBoard(), nullptr);
        EXPECT_EQ(boardCells(layer->getGameBoard()), game);
        if (dynamic_cast<HelpLayer*>(openPanel())) {
            driver_->pressKey(eng::KeyCode::KEY_BACK);
            driver_->stepSeconds(0.5);
        }
        ASSERT_EQ(layer->getCurrentGameState(), GAME_STATE_PLAYING);
        play();
    }

    // Turns and shifts that cancel out and many drops: the pieces pile up in the middle
    // until the game ends, which records the best score of the mode and saves.
    void play() {
        using eng::KeyCode;
        const KeyCode keys[] = {KeyCode::KEY_LEFT_ARROW, KeyCode::KEY_UP_ARROW, KeyCode::KEY_SPACE,
                                KeyCode::KEY_RIGHT_ARROW, KeyCode::KEY_SPACE};
        for (int frame = 0, i = 0; frame < kFramesOfPlay; frame += 4, ++i) {
            // Once the game has ended the keys would work the game-over panel.
            if (GameLayer::getInstance()->getCurrentGameState() != GAME_STATE_PLAYING) {
                driver_->step(4);
                continue;
            }
            driver_->pressKey(keys[i % std::size(keys)]);
            driver_->step(2);
        }
        EXPECT_EQ(GameLayer::getInstance()->getCurrentGameState(), GAME_STATE_OVER);
        const GameData* data = GameData::getInstance();
        EXPECT_GE(data->getGameMode(), GAME_MODE_CLASSIC);
        EXPECT_LE(data->getGameMode(), GAME_MODE_EXPEND);
        EXPECT_GE(data->getPlayerLevel(), 1);
        EXPECT_LE(data->getPlayerLevel(), GameData::MAX_LEVEL);
        EXPECT_GE(data->getLevelScore(), 0);
        EXPECT_NE(eng::Director::getInstance()->getRunningScene(), nullptr);
    }

    std::string dir_;
    std::unique_ptr<testsupport::TestDriver> driver_;
};

// --- values the game never writes, stored in the store's own format ------------------

struct OddValue {
    const char* name;
    StoreValue value;
};

const std::vector<OddValue>& oddValues() {
    static const std::vector<OddValue> values = {
        {"Garbage", std::string("#%~\x01\x7f\xff not a number")},
        {"EmptyText", std::string()},
        // Alphabet characters decode to 768 KiB of arbitrary bytes.
        {"MegabyteOfText", std::string(1 << 20, 'k')},
        {"MegabyteOfDigits", encoded(std::string(3 << 18, '9'))},
        {"EncodedIntMin", encoded(std::to_string(INT_MIN))},
        {"EncodedIntMax", encoded(std::to_string(INT_MAX))},
        {"EncodedHuge", encoded("-99999999999999999999")},
        {"EncodedFloat", encoded("2.75e9")},
        {"IntNegative", -2},
        {"IntMin", INT_MIN},
        {"IntMax", INT_MAX},
        {"Float", 2.5f},
        {"BoolTrue", true},
    };
    return values;
}

struct Tampering {
    std::string name;
    std::vector<std::string> keys;
    StoreValue value;

    void applyTo(StoreEntries& entries) const {
        const std::string* text = std::get_if<std::string>(&value);
        for (const std::string& key : keys) {
            const bool slice = text && text->size() > kBulkSlice && keys.size() > 1;
            entries[key] =
                slice && isCellKey(key) ? StoreValue(text->substr(0, kBulkSlice)) : value;
        }
    }
};

void PrintTo(const Tampering& tampering, std::ostream* out) { *out << tampering.name; }

std::vector<Tampering> tamperings() {
    std::vector<std::pair<std::string, std::vector<std::string>>> targets = {
        {"Marker", {kMarkerKey}},
        {"Help", {kHelpKey}},
        {"OneCell", {cellKey(kOneCellRow, kOneCellColumn)}},
    };
    for (std::size_t i = 0; i < std::size(kEncodedKeys); ++i) {
        targets.push_back({kEncodedKeyNames[i], {kEncodedKeys[i]}});
    }
    std::vector<std::string> cells;
    for (int row = 0; row < GameData::BOARD_ROWS; ++row) {
        for (int column = 0; column < GameData::BOARD_COLUMNS; ++column) {
            cells.push_back(cellKey(row, column));
        }
    }
    targets.push_back({"EveryCell", cells});
    std::vector<std::string> every = cells;
    for (const auto& [name, keys] : targets) {
        if (keys.size() == 1 && !isCellKey(keys.front())) every.push_back(keys.front());
    }
    targets.push_back({"EveryKey", every});

    std::vector<Tampering> all;
    for (const auto& [target, keys] : targets) {
        for (const OddValue& odd : oddValues())
            all.push_back({target + "_" + odd.name, keys, odd.value});
    }
    return all;
}

class TamperedValues : public TamperedStoreTest, public ::testing::WithParamInterface<Tampering> {};

TEST_P(TamperedValues, TheMenuShowsAndPlayContinuesExactlyAStoredGame) {
    StoreEntries entries = savedGame();
    GetParam().applyTo(entries);
    writeAll(storePath(), eng::StoreFormat::encode(entries));
    startAndPlay(storedCells(entries));
}

INSTANTIATE_TEST_SUITE_P(Store, TamperedValues, ::testing::ValuesIn(tamperings()),
                         [](const auto& info) { return info.param.name; });

// The marker tells a first run, whose save stores the initial values over everything;
// a damaged one beside stored data must not wipe the best scores.
TEST_F(TamperedStoreTest, ADamagedMarkerBesideStoredDataIsNoFirstRun) {
    StoreEntries entries = savedGame();
    entries[kMarkerKey] = std::string("1");
    writeAll(storePath(), eng::StoreFormat::encode(entries));
    launch();
    const GameData* data = GameData::getInstance();
    EXPECT_EQ(std::vector<int>(std::begin(data->bestRecords), std::end(data->bestRecords)),
              (std::vector<int>{1200, 0, 340, 95000}));
    EXPECT_EQ(data->getGameMode(), GAME_MODE_MOVE);
    EXPECT_EQ(eng::UserDefault::getInstance()->getIntegerForKey(kMarkerKey, 0), 1) << "mended";
}

// --- store files edited by hand: the checksum no longer matches ----------------------

struct FileDamage {
    const char* name;
    std::string (*edit)(std::string bytes);
};

void PrintTo(const FileDamage& damage, std::ostream* out) { *out << damage.name; }

// The first cell's colour, 0, becomes 1: a plausible edit that only the checksum sees.
std::string flipValueDigit(std::string bytes) {
    const std::string line = "i " + cellKey(0, 0) + " ";
    char& digit = bytes[bytes.find(line) + line.size()];
    digit = digit == '0' ? '1' : '0';
    return bytes;
}

std::string changeChecksum(std::string bytes) {
    char& last = bytes[bytes.size() - 2];
    last = last == '0' ? '1' : '0';
    return bytes;
}

std::string seededGarbage(std::string bytes) {
    std::mt19937 random(7);
    for (char& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}

const FileDamage kFileDamages[] = {
    {"ValueByteChanged", flipValueDigit},
    {"ChecksumChanged", changeChecksum},
    {"CutInHalf", [](std::string bytes) { return bytes.substr(0, bytes.size() / 2); }},
    {"EndLineMissing", [](std::string bytes) { return bytes.substr(0, bytes.rfind("end ")); }},
    {"LineAppended", [](std::string bytes) { return bytes + "i extra 1\n"; }},
    {"NulBytesInside", [](std::string bytes) { return bytes.replace(100, 8, 8, '\0'); }},
    {"AllGarbage", seededGarbage},
    {"Empty", [](std::string) { return std::string(); }},
};

class DamagedStoreFile : public TamperedStoreTest,
                         public ::testing::WithParamInterface<FileDamage> {};

TEST_P(DamagedStoreFile, IsKeptAsideAndAFreshGameIsPlayed) {
    const std::string bytes = GetParam().edit(eng::StoreFormat::encode(savedGame()));
    writeAll(storePath(), bytes);
    startAndPlay({});

    std::vector<std::string> aside;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("cubetumble.store.broken-", 0) == 0) aside.push_back(entry.path().string());
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readAll(aside.front()), bytes) << "the damaged file is kept as it was";
}

INSTANTIATE_TEST_SUITE_P(Store, DamagedStoreFile, ::testing::ValuesIn(kFileDamages),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
