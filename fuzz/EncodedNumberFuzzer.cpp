// The encoded numbers of the saved game. First the decoder on the raw bytes: decoding never
// gives more bytes than it read, and encoding then decoding gives any bytes back. Then the
// whole read path of the game's data: every encoded key of the store gets a text made from the
// input (stored as it is, or encoded from plain decimal text so that odd numbers reach the
// number reader), every other key a value from the input; GameData reads them, and what it
// holds afterwards must be in range, and play and game over must go on from there.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "data/QxTools.h"
#include "io/StoreFormat.h"
#include "io/UserDefault.h"
#include "support/FuzzCheck.h"
#include "support/ScratchFolder.h"

namespace {

// Every key the game stores, with the type it stores it as, learnt from the store the game
// writes on its first run (so this target follows any change of keys).
std::map<std::string, std::size_t> storedKeys() {
    std::string path = fuzzing::ScratchFolder::get().path() + "/first-run.store";
    eng::UserDefault::destroyInstance();
    eng::UserDefault::setStorePath(path);
    GameData::getInstance();
    GameData::releaseInstance();
    eng::UserDefault::destroyInstance();

    std::string bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        while (std::size_t got = std::fread(buffer, 1, sizeof buffer, file))
            bytes.append(buffer, got);
        std::fclose(file);
    }
    eng::StoreEntries entries;
    std::string reason;
    fuzzing::check(eng::StoreFormat::decode(bytes, entries, reason), "the first run stores");
    std::map<std::string, std::size_t> keys;
    for (const auto& [key, value] : entries) keys[key] = value.index();
    fuzzing::check(!keys.empty(), "the first run stores keys");
    // From here on the store lives in memory only: nothing reaches the disk.
    eng::UserDefault::setStorePath("");
    return keys;
}

const std::map<std::string, std::size_t>& keys() {
    static const std::map<std::string, std::size_t> known = storedKeys();
    return known;
}

void checkDecoder(const std::string& bytes) {
    std::string decoded = QxTools::qxDecodeData(bytes);
    fuzzing::check(decoded.size() * 4 <= bytes.size() * 3, "decoding never grows the text");
    std::string encoded = QxTools::qxEncodeData(bytes.data(), static_cast<int>(bytes.size()));
    fuzzing::check(QxTools::qxDecodeData(encoded) == bytes, "encoded bytes decode back");
}

std::string encodedText(FuzzedDataProvider& input) {
    std::string text = input.ConsumeRandomLengthString(64);
    if (input.ConsumeBool()) return text;
    return QxTools::qxEncodeData(text.data(), static_cast<int>(text.size()));
}

void fillStore(FuzzedDataProvider& input) {
    eng::UserDefault::destroyInstance();
    eng::UserDefault* store = eng::UserDefault::getInstance();
    for (const auto& [key, type] : keys()) {
        if (input.ConsumeBool()) continue;  // a key the file lacks
        switch (type) {
            case 0: store->setIntegerForKey(key, input.ConsumeIntegral<int>()); break;
            case 1: store->setBoolForKey(key, input.ConsumeBool()); break;
            case 2: store->setFloatForKey(key, input.ConsumeFloatingPoint<float>()); break;
            default: store->setStringForKey(key, encodedText(input)); break;
        }
    }
}

void checkReadValues(const GameData& data) {
    fuzzing::check(data.getPlayerLevel() >= 1 && data.getPlayerLevel() <= GameData::MAX_LEVEL,
                   "the level is one the game has");
    int mode = data.getGameMode();
    fuzzing::check(mode >= GAME_MODE_NONE && mode < GameData::MODE_COUNT, "the mode is known");
    fuzzing::check(data.getLevelScore() >= 0 && data.getLevelRemoveRowCount() >= 0 &&
                       data.getLevelTetrisCount() >= 0,
                   "the counts are not negative");
    for (const auto& row : data.levelBoardData) {
        for (int cell : row) {
            fuzzing::check(cell >= GameData::EMPTY_CELL && cell <= GameData::MAX_COLOR,
                           "every cell is empty or a colour");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quietStandardError();
    keys();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkDecoder(std::string(reinterpret_cast<const char*>(data), size));

    FuzzedDataProvider input(data, size);
    fillStore(input);
    GameData::releaseInstance();
    GameData* game = GameData::getInstance();
    checkReadValues(*game);
    // Play on from the values read: clears, pieces and a game over must stay in range.
    game->addABlockGroupHandler();
    game->cleanUpRowsHandler(4);
    checkReadValues(*game);
    game->gameOverHandler();
    checkReadValues(*game);
    GameData::releaseInstance();
    return 0;
}
