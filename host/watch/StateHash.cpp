/*
 * Folds the live game or the saved board into one 64-bit number by feeding a fresh StateHasher
 * field by field, where the order of feeding is part of the result.
 */
#include "watch/StateHash.h"

#include "board/GameBoard.h"
#include "data/GameData.h"
#include "screens/GameLayer.h"

void StateHasher::addInteger(std::int64_t value) {
    // Shifting keeps the byte order the same on every machine: 258 feeds 2, 1, then six zeros.
    for (int i = 0; i < 8; ++i) addByte(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint64_t gameStateHash() {
    StateHasher hash;
    GameLayer* layer = GameLayer::onStage();
    if (GameBoard* board = layer ? layer->getGameBoard() : nullptr) {
        for (const auto& [key, block] : board->getBoardBlocks()) {
            // Only the key is fed, nothing of the block itself.
            if (block) hash.addInteger(key);
        }
        hash.addInteger(board->getGameState());
    }
    GameData* data = GameData::getInstance();
    hash.addInteger(data->getLevelScore());
    hash.addInteger(data->getLevelRemoveRowCount());
    hash.addInteger(data->getPlayerLevel());
    return hash.value();
}

std::uint64_t savedBoardHash(const GameData& data) {
    StateHasher hash;
    for (const auto& row : data.levelBoardData) {
        for (int cell : row) hash.addByte(static_cast<std::uint8_t>(cell + 1));
    }
    return hash.value();
}
