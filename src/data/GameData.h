#pragma once
// GameData: everything the game counts and remembers — the level, score, rows
// and pieces of the game in progress, its mode and interrupted board, the best
// score of each mode and the player's switches. The board reports its events
// here; listeners hear of every change. One instance per process.

#include <cstdint>
#include <string>
#include <vector>

#include "base/Ref.h"

class QxDataChangeListener;

// The rules a game is played by; held in a 32-bit int, also in the store.
enum GAME_MODE : std::int32_t {
    GAME_MODE_NONE = -1,  // nothing chosen yet; never the mode of a game that is played
    GAME_MODE_CLASSIC = 0,
    GAME_MODE_GROW = 1,    // rows of rubble rise from the bottom
    GAME_MODE_MOVE = 2,    // every row turns one column left after each lock
    GAME_MODE_EXPEND = 3,  // all eighteen piece shapes
};

class GameData : public eng::Ref {
public:
    static constexpr int MODE_COUNT = 4;
    static constexpr int BOARD_ROWS = 23;     // row 0 is the bottom row
    static constexpr int BOARD_COLUMNS = 10;  // column 0 is the left column
    static constexpr int MAX_LEVEL = 99;
    static constexpr int EMPTY_CELL = -1;
    static constexpr int MAX_COLOR = 6;  // colour indices run from 0 to MAX_COLOR

    // The single instance, made on first use; it reads the store at once.
    static GameData* getInstance();
    // Destroys the instance; the next getInstance() makes a fresh one from the store.
    static void releaseInstance();

    ~GameData() override;

    // Writes the level data, the switches, the best scores and the help flag, and flushes
    // once: one atomic write of the store.
    virtual void saveData();
    // Loads every stored field; on the very first run stores the current values instead.
    virtual void readData();

    virtual int getPlayerLevel() const;
    virtual bool getIsUseGuesture() const;
    virtual void setIsUseGuesture(bool isUseGuesture);
    virtual bool getIsUsePredict() const;
    virtual void setIsUsePredict(bool isUsePredict);
    virtual int getLevelScore() const;
    virtual int getLevelRemoveRowCount() const;
    virtual int getLevelTetrisCount() const;
    virtual GAME_MODE getGameMode() const;
    virtual void setGameMode(GAME_MODE gameMode);
    virtual bool getIsNeedHelp() const;
    virtual void setIsNeedHelp(bool isNeedHelp);
    virtual bool getIsInGame() const;
    virtual void setIsInGame(bool isInGame);

    // Calls listener->datachangeHandler() once, then appends it (not owned, not retained).
    // A listener added twice is called twice per change.
    void addAListener(QxDataChangeListener* listener);
    // Removes the first registration of listener; nothing if it has none.
    void removeAListener(QxDataChangeListener* listener);
    // Calls every listener in registration order, over the list as it stood at the start.
    void dataChanged();

    // A new piece entered the board: one more piece, 10 more points, notify.
    void addABlockGroupHandler();
    // rowCount rows (1 to 4) went at once: scores them at the current level, counts them,
    // raises the level every ten rows, notifies. Other counts change nothing.
    void cleanUpRowsHandler(int rowCount);
    // The game ended: records the best score of the mode (0 to 3 only), clears the level
    // data, notifies, and saves everything in one write.
    void gameOverHandler();
    // Clears the level data for a new game and notifies; the mode, best scores and switches
    // stay; nothing is saved.
    void resetLevelData();
    // Whether levelBoardData holds a settled cell, i.e. there is an interrupted game.
    bool isHasLevelData() const;
    // Writes level, score, rows, mode, pieces and the 230 cells, and flushes.
    void saveCurrentLeveData();

    // Best final score of each mode, indexed by GAME_MODE 0 to 3.
    int bestRecords[MODE_COUNT] = {};
    // The cells of the interrupted game by [row][column]: a colour index, or EMPTY_CELL.
    int levelBoardData[BOARD_ROWS][BOARD_COLUMNS];

private:
    GameData();
    void clearLevelData();
    void readLevelData();
    // Put the keys in the store without flushing: the level data; the switches, best
    // scores and help flag.
    void setLevelKeys();
    void setSettingsKeys();
    void mendReadValues();
    void readSettings();
    // Another window or tab saved: its switches are the last set, the higher of each
    // best score counts; this one's game board stays its own.
    void takeStoredSettings();

    int playerLevel = 1;
    bool isUseGuesture = true;
    bool isUsePredict = true;
    int levelScore = 0;
    int levelRemoveRowCount = 0;
    int levelTetrisCount = 0;
    GAME_MODE gameMode = GAME_MODE_NONE;
    bool isNeedHelp = true;
    bool isInGame = false;
    std::vector<QxDataChangeListener*> listeners;
    int storeListener = 0;
};
