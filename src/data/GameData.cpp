#include "data/GameData.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "data/QxDataChangeListener.h"
#include "data/QxTools.h"
#include "io/UserDefault.h"

namespace {

// Stored files rely on these names and forms; never change them.
constexpr const char* kSavedMarkerKey = "isHavaSaveFileXml_ct";
constexpr const char* kUseGestureKey = "dfpjewlksdipklw32e";
constexpr const char* kUsePredictKey = "sdoikjwseduowenk";
constexpr const char* kBestRecordKeyBase = "weouhnjelkdusojlk";
constexpr const char* kNeedHelpKey = "dakljfaeikldkkhelp";
constexpr const char* kPlayerLevelKey = "sjlksjdnilnds";
constexpr const char* kLevelScoreKey = "sdioplskdlks";
constexpr const char* kRemoveRowCountKey = "er908u3w4klwesdilus";
constexpr const char* kGameModeKey = "sdhklsjjkwhjekj";
constexpr const char* kTetrisCountKey = "dfdadgacdapomcount";
constexpr const char* kCellKeyFormat = "duolksdljlwjeljdsl_%d_%d";

constexpr int kRowsPerLevel = 10;
constexpr int kPointsPerPiece = 10;
// Points per row-clear of 1 to 4 rows, times the level.
constexpr int kRowClearPoints[] = {40, 100, 300, 1200};
constexpr int kMaxRowsAtOnce = 4;

eng::UserDefault* store() { return eng::UserDefault::getInstance(); }

std::string bestRecordKey(int mode) {
    char key[50] = {};
    std::snprintf(key, sizeof key, "%s%d", kBestRecordKeyBase, mode);
    return key;
}

std::string cellKey(int row, int column) {
    char key[32] = {};
    std::snprintf(key, sizeof key, kCellKeyFormat, row, column);
    return key;
}

// Whether any key that GameData writes (the marker aside) is in the store.
bool storeHoldsGameData() {
    for (const char* key : {kUseGestureKey, kUsePredictKey, kNeedHelpKey, kPlayerLevelKey,
                            kLevelScoreKey, kRemoveRowCountKey, kGameModeKey, kTetrisCountKey}) {
        if (store()->hasKey(key)) return true;
    }
    for (int mode = 0; mode < GameData::MODE_COUNT; ++mode) {
        if (store()->hasKey(bestRecordKey(mode))) return true;
    }
    for (int row = 0; row < GameData::BOARD_ROWS; ++row) {
        for (int column = 0; column < GameData::BOARD_COLUMNS; ++column) {
            if (store()->hasKey(cellKey(row, column))) return true;
        }
    }
    return false;
}

void writeEncodedInt(const char* key, int value) {
    std::string text = QxTools::qxIntToStr(value);
    store()->setStringForKey(key,
                             QxTools::qxEncodeData(text.data(), static_cast<int>(text.size())));
}

// The C text-to-int rule, kept to the int range so that an odd stored text cannot overflow.
int readEncodedInt(const char* key) {
    std::string text = QxTools::qxDecodeData(store()->getStringForKey(key, ""));
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Counters only grow; a long game (or an odd stored value) stops at the top instead of wrapping.
int addCapped(int value, int amount) { return value > INT_MAX - amount ? INT_MAX : value + amount; }

int levelForRows(int rows) {
    return std::min(std::max(rows, 0) / kRowsPerLevel + 1, GameData::MAX_LEVEL);
}

bool isKnownMode(int mode) { return mode >= GAME_MODE_CLASSIC && mode < GameData::MODE_COUNT; }

GameData* instance = nullptr;

int decodedInt(const eng::StoreEntries& entries, const std::string& key) {
    auto found = entries.find(key);
    const std::string* text =
        found == entries.end() ? nullptr : std::get_if<std::string>(&found->second);
    if (!text) return 0;
    long long value = std::strtoll(QxTools::qxDecodeData(*text).c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// Another run on the same data folder may have saved a better score since this one read
// the store: a save never takes a best score back down.
void keepHigherBestScores(const eng::StoreEntries& onDisk, eng::StoreEntries& toWrite) {
    for (int mode = 0; mode < GameData::MODE_COUNT; ++mode) {
        const std::string key = bestRecordKey(mode);
        const int saved = decodedInt(onDisk, key);
        if (saved <= decodedInt(toWrite, key)) continue;
        toWrite[key] = onDisk.at(key);
        if (instance) instance->bestRecords[mode] = saved;
    }
}

}  // namespace

GameData* GameData::getInstance() {
    if (!instance) {
        // The pointer is set before reading, so that anything readData reaches finds it.
        eng::UserDefault::setSaveMerge(keepHigherBestScores);
        instance = new GameData();
        instance->readData();
    }
    return instance;
}

void GameData::releaseInstance() {
    GameData* old = instance;
    instance = nullptr;
    if (old) old->release();
}

GameData::GameData() {
    for (auto& row : levelBoardData) std::fill(std::begin(row), std::end(row), EMPTY_CELL);
    storeListener = eng::UserDefault::addReloadListener([this] { takeStoredSettings(); });
}

GameData::~GameData() { eng::UserDefault::removeReloadListener(storeListener); }

// Each save point of the game is one write of the store: the keys are set first, then
// flushed once, so that a kill or a power cut leaves the state before or after it, never
// level data without the settings and best scores that go with them. The store is read
// again first, so what another window or tab saved meanwhile is kept (or beaten).
void GameData::saveCurrentLeveData() {
    store()->reload();
    setLevelKeys();
    store()->flush();
}

void GameData::saveData() {
    store()->reload();
    setLevelKeys();
    setSettingsKeys();
    store()->flush();
}

void GameData::setLevelKeys() {
    writeEncodedInt(kPlayerLevelKey, playerLevel);
    writeEncodedInt(kLevelScoreKey, levelScore);
    writeEncodedInt(kRemoveRowCountKey, levelRemoveRowCount);
    writeEncodedInt(kGameModeKey, gameMode);
    writeEncodedInt(kTetrisCountKey, levelTetrisCount);
    for (int row = 0; row < BOARD_ROWS; ++row) {
        for (int column = 0; column < BOARD_COLUMNS; ++column) {
            store()->setIntegerForKey(cellKey(row, column), levelBoardData[row][column]);
        }
    }
}

void GameData::setSettingsKeys() {
    writeEncodedInt(kUseGestureKey, isUseGuesture ? 1 : 0);
    writeEncodedInt(kUsePredictKey, isUsePredict ? 1 : 0);
    for (int mode = 0; mode < MODE_COUNT; ++mode) {
        writeEncodedInt(bestRecordKey(mode).c_str(), bestRecords[mode]);
    }
    store()->setBoolForKey(kNeedHelpKey, isNeedHelp);
}

void GameData::readData() {
    if (store()->getIntegerForKey(kSavedMarkerKey, 0) == 0) {
        // A damaged marker beside stored data is no first run: the first-run save would
        // overwrite the best scores and the interrupted game. Mend it and read on.
        const bool firstRun = !storeHoldsGameData();
        store()->setIntegerForKey(kSavedMarkerKey, 1);
        if (firstRun) {
            // The marker and the complete set in one write, so every key exists from now on.
            saveData();
            return;
        }
    }
    readSettings();
    for (int mode = 0; mode < MODE_COUNT; ++mode) {
        bestRecords[mode] = readEncodedInt(bestRecordKey(mode).c_str());
    }
    readLevelData();
    mendReadValues();
}

void GameData::readSettings() {
    isUseGuesture = readEncodedInt(kUseGestureKey) != 0;
    isUsePredict = readEncodedInt(kUsePredictKey) != 0;
    isNeedHelp = store()->getBoolForKey(kNeedHelpKey, true);
}

void GameData::takeStoredSettings() {
    // Before the first-run save the store has no switches to take.
    if (store()->getIntegerForKey(kSavedMarkerKey, 0) == 0) return;
    readSettings();
    for (int mode = 0; mode < MODE_COUNT; ++mode) {
        bestRecords[mode] =
            std::max(bestRecords[mode], readEncodedInt(bestRecordKey(mode).c_str()));
    }
    dataChanged();
}

void GameData::readLevelData() {
    playerLevel = readEncodedInt(kPlayerLevelKey);
    gameMode = static_cast<GAME_MODE>(readEncodedInt(kGameModeKey));
    levelScore = readEncodedInt(kLevelScoreKey);
    levelRemoveRowCount = readEncodedInt(kRemoveRowCountKey);
    levelTetrisCount = readEncodedInt(kTetrisCountKey);
    for (int row = 0; row < BOARD_ROWS; ++row) {
        for (int column = 0; column < BOARD_COLUMNS; ++column) {
            levelBoardData[row][column] =
                store()->getIntegerForKey(cellKey(row, column), EMPTY_CELL);
        }
    }
}

// The game never writes values outside these ranges; a damaged or hand-edited store must not
// make it index outside its tables or show nonsense.
void GameData::mendReadValues() {
    if (gameMode != GAME_MODE_NONE && !isKnownMode(gameMode)) gameMode = GAME_MODE_CLASSIC;
    levelScore = std::max(levelScore, 0);
    levelRemoveRowCount = std::max(levelRemoveRowCount, 0);
    levelTetrisCount = std::max(levelTetrisCount, 0);
    for (int& best : bestRecords) best = std::max(best, 0);
    if (playerLevel < 1 || playerLevel > MAX_LEVEL) playerLevel = levelForRows(levelRemoveRowCount);
    for (auto& row : levelBoardData) {
        for (int& cell : row) {
            if (cell < EMPTY_CELL || cell > MAX_COLOR) cell = EMPTY_CELL;
        }
    }
}

int GameData::getPlayerLevel() const { return playerLevel; }
// The switches go into the store as they are set (saved at the next save point), so that
// a reload before that save keeps them as this player's last choice.
bool GameData::getIsUseGuesture() const { return isUseGuesture; }
void GameData::setIsUseGuesture(bool value) {
    isUseGuesture = value;
    writeEncodedInt(kUseGestureKey, value ? 1 : 0);
}
bool GameData::getIsUsePredict() const { return isUsePredict; }
void GameData::setIsUsePredict(bool value) {
    isUsePredict = value;
    writeEncodedInt(kUsePredictKey, value ? 1 : 0);
}
int GameData::getLevelScore() const { return levelScore; }
int GameData::getLevelRemoveRowCount() const { return levelRemoveRowCount; }
int GameData::getLevelTetrisCount() const { return levelTetrisCount; }
GAME_MODE GameData::getGameMode() const { return gameMode; }
void GameData::setGameMode(GAME_MODE value) { gameMode = value; }
bool GameData::getIsNeedHelp() const { return isNeedHelp; }
void GameData::setIsNeedHelp(bool value) {
    isNeedHelp = value;
    store()->setBoolForKey(kNeedHelpKey, value);
}
bool GameData::getIsInGame() const { return isInGame; }
void GameData::setIsInGame(bool value) { isInGame = value; }

void GameData::addAListener(QxDataChangeListener* listener) {
    if (!listener) return;
    listener->datachangeHandler();
    listeners.push_back(listener);
}

void GameData::removeAListener(QxDataChangeListener* listener) {
    auto found = std::find(listeners.begin(), listeners.end(), listener);
    if (found != listeners.end()) listeners.erase(found);
}

void GameData::dataChanged() {
    // A copy, so the walk is never disturbed by a change to the list.
    const std::vector<QxDataChangeListener*> walk = listeners;
    for (QxDataChangeListener* listener : walk) listener->datachangeHandler();
}

void GameData::addABlockGroupHandler() {
    levelTetrisCount = addCapped(levelTetrisCount, 1);
    levelScore = addCapped(levelScore, kPointsPerPiece);
    dataChanged();
}

void GameData::cleanUpRowsHandler(int rowCount) {
    if (rowCount < 1 || rowCount > kMaxRowsAtOnce) return;
    levelScore = addCapped(levelScore, playerLevel * kRowClearPoints[rowCount - 1]);
    levelRemoveRowCount = addCapped(levelRemoveRowCount, rowCount);
    playerLevel = levelForRows(levelRemoveRowCount);
    dataChanged();
}

void GameData::gameOverHandler() {
    // A game without a known mode has no best score to beat.
    if (isKnownMode(gameMode)) {
        bestRecords[gameMode] = std::max(bestRecords[gameMode], levelScore);
    }
    // One write: the finished game's best score and the cleared level data together, as
    // the save of the settings and the store of the cleared game would leave them. An
    // ended game is never left on offer to be continued.
    clearLevelData();
    dataChanged();
    saveData();
}

void GameData::resetLevelData() {
    clearLevelData();
    dataChanged();
}

bool GameData::isHasLevelData() const {
    for (const auto& row : levelBoardData) {
        for (int cell : row) {
            if (cell >= 0) return true;
        }
    }
    return false;
}

void GameData::clearLevelData() {
    playerLevel = 1;
    levelScore = 0;
    levelRemoveRowCount = 0;
    levelTetrisCount = 0;
    for (auto& row : levelBoardData) std::fill(std::begin(row), std::end(row), EMPTY_CELL);
}
