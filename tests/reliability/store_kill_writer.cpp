// store_kill_writer: the program the store kill test (scripts/reliability/kill-store.py)
// starts and kills. It saves one complete game state after another through GameData, and
// in its check mode says which state a killed writer left in the store.
//
//   store_kill_writer --data-dir D [--count N]
//       Loads the store, prints "start S" (the state after the stored one), then for
//       i = S, S+1, ... sets every saved field of GameData from i, saves it (GameData's own
//       save, one write of the store), and prints "done i" once the save is on disk. Stops after N
//       states when --count is given, else runs until killed.
//   store_kill_writer --data-dir D --check
//       Prints "state L S": the state of the level keys and of the settings keys (one write
//       holds both, so S is L; the kill test counts any other pair), "state none" when there is no
//       store. Exit 1: the file does not parse (torn or damaged); 3: a key GameData saves
//       is missing; 4: the values are no state the writer wrote. Never writes the store.
//
// State i: the mode, the piece and row counts (hence score and level) and all 230 cells follow
// from i, the first twelve cells hold i itself in base 8; the best score of mode m is i + m and
// the three switches are bits of i.

#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "data/GameData.h"
#include "io/StoreFormat.h"
#include "io/UserDefault.h"
#include "setup/HostSetup.h"

namespace fs = std::filesystem;

namespace {

constexpr int kCells = GameData::BOARD_ROWS * GameData::BOARD_COLUMNS;
constexpr int kIdCells = 12;  // 36 bits of the state number
constexpr int kColours = GameData::MAX_COLOR + 2;

enum Exit { OK = 0, TORN = 1, USAGE = 2, INCOMPLETE = 3, INCONSISTENT = 4 };

int& cellAt(GameData& data, int index) {
    return data.levelBoardData[index / GameData::BOARD_COLUMNS][index % GameData::BOARD_COLUMNS];
}

void applyLevelState(GameData& data, long long i) {
    data.resetLevelData();
    data.setGameMode(static_cast<GAME_MODE>(i % GameData::MODE_COUNT));
    for (long long piece = 0; piece < i % 50; ++piece) data.addABlockGroupHandler();
    for (long long clear = 0; clear < (i / 50) % 30; ++clear) {
        data.cleanUpRowsHandler(static_cast<int>(1 + (i + clear) % 4));
    }
    for (int index = 0; index < kCells; ++index) {
        long long digit = index < kIdCells ? (i >> (3 * index)) & 7 : (i * 7 + index) % kColours;
        cellAt(data, index) = static_cast<int>(digit) - 1;
    }
}

void applySettingsState(GameData& data, long long i) {
    for (int mode = 0; mode < GameData::MODE_COUNT; ++mode) {
        data.bestRecords[mode] = static_cast<int>(i + mode);
    }
    data.setIsUseGuesture(i % 2 != 0);
    data.setIsUsePredict(i / 2 % 2 != 0);
    data.setIsNeedHelp(i / 4 % 2 != 0);
}

long long levelStateOf(GameData& data) {
    long long i = 0;
    for (int index = 0; index < kIdCells; ++index) {
        i |= static_cast<long long>(cellAt(data, index) + 1) << (3 * index);
    }
    return i;
}

// Every saved field, in two groups: the level keys and the settings keys.
struct Snapshot {
    int level, score, rows, pieces, mode;
    int cells[kCells];
    int best[GameData::MODE_COUNT];
    bool gesture, predict, help;

    bool sameLevel(const Snapshot& o) const {
        return level == o.level && score == o.score && rows == o.rows && pieces == o.pieces &&
               mode == o.mode && std::memcmp(cells, o.cells, sizeof cells) == 0;
    }
    bool sameSettings(const Snapshot& o) const {
        return std::memcmp(best, o.best, sizeof best) == 0 && gesture == o.gesture &&
               predict == o.predict && help == o.help;
    }
};

Snapshot snapshotOf(GameData& data) {
    Snapshot s{};
    s.level = data.getPlayerLevel();
    s.score = data.getLevelScore();
    s.rows = data.getLevelRemoveRowCount();
    s.pieces = data.getLevelTetrisCount();
    s.mode = data.getGameMode();
    for (int index = 0; index < kCells; ++index) s.cells[index] = cellAt(data, index);
    std::memcpy(s.best, data.bestRecords, sizeof s.best);
    s.gesture = data.getIsUseGuesture();
    s.predict = data.getIsUsePredict();
    s.help = data.getIsNeedHelp();
    return s;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void useStore(const std::string& path) {
    GameData::releaseInstance();
    eng::UserDefault::destroyInstance();
    eng::UserDefault::setStorePath(path);
}

// What a first run of GameData saves: every key with its type, and the first-run values.
bool firstRunStore(eng::StoreEntries& keys, Snapshot& fresh) {
    std::string pattern = (fs::temp_directory_path() / "store-keys-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return false;
    const fs::path scratch = pattern;
    useStore((scratch / "first.store").string());
    fresh = snapshotOf(*GameData::getInstance());
    std::string reason;
    bool ok = eng::StoreFormat::decode(readFile(scratch / "first.store"), keys, reason);
    useStore("");
    fs::remove_all(scratch);
    return ok;
}

int check(const std::string& storePath) {
    if (!fs::exists(storePath)) {
        std::printf("state none\n");
        return OK;
    }
    eng::StoreEntries entries;
    std::string reason;
    if (!eng::StoreFormat::decode(readFile(storePath), entries, reason)) {
        std::printf("torn: %s\n", reason.c_str());
        return TORN;
    }
    eng::StoreEntries keys;
    Snapshot fresh;
    if (!firstRunStore(keys, fresh)) {
        std::printf("error: cannot learn the keys GameData saves\n");
        return USAGE;
    }
    for (const auto& [key, value] : keys) {
        auto found = entries.find(key);
        if (found == entries.end() || found->second.index() != value.index()) {
            std::printf("incomplete: key %s missing or of another type\n", key.c_str());
            return INCOMPLETE;
        }
    }
    // The file parsed, so loading it moves nothing aside; GameData writes only on a first run,
    // and the marker is there.
    useStore(storePath);
    GameData& data = *GameData::getInstance();
    const Snapshot loaded = snapshotOf(data);
    const long long level = levelStateOf(data);
    const long long settings = loaded.best[0];
    // State 0 is what a first run stores.
    Snapshot expectedLevel = fresh;
    Snapshot expectedSettings = fresh;
    if (level != 0) {
        applyLevelState(data, level);
        expectedLevel = snapshotOf(data);
    }
    if (settings != 0) {
        applySettingsState(data, settings);
        expectedSettings = snapshotOf(data);
    }
    useStore("");
    // Settings ahead of the level keys were never written by any save, nor a negative state.
    // Settings behind them are a save split in two, which the kill test counts.
    if (!loaded.sameLevel(expectedLevel) || !loaded.sameSettings(expectedSettings) ||
        settings > level || settings < 0) {
        std::printf("inconsistent: level keys of state %lld, settings of state %lld\n", level,
                    settings);
        return INCONSISTENT;
    }
    std::printf("state %lld %lld\n", level, settings);
    return OK;
}

int writeStates(const std::string& storePath, long long count) {
    useStore(storePath);
    GameData& data = *GameData::getInstance();
    const long long start = levelStateOf(data) + 1;
    std::printf("start %lld\n", start);
    for (long long i = start; count < 0 || i < start + count; ++i) {
        applyLevelState(data, i);
        applySettingsState(data, i);
        data.saveData();
        if (eng::UserDefault::getInstance()->isDirty()) {
            std::fprintf(stderr, "store_kill_writer: state %lld was not saved\n", i);
            useStore("");
            return TORN;
        }
        std::printf("done %lld\n", i);
    }
    useStore("");
    return OK;
}

int usage() {
    std::fprintf(stderr, "usage: store_kill_writer --data-dir D [--count N | --check]\n");
    return USAGE;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each "done" line is out before the next save
    std::string dataDir;
    long long count = -1;
    bool checking = false;
    for (int a = 1; a < argc; ++a) {
        std::string arg = argv[a];
        if (arg == "--data-dir" && a + 1 < argc) {
            dataDir = argv[++a];
        } else if (arg == "--count" && a + 1 < argc) {
            count = std::atoll(argv[++a]);
        } else if (arg == "--check") {
            checking = true;
        } else {
            return usage();
        }
    }
    if (dataDir.empty()) return usage();
    const std::string storePath = cubetumble::storeFileIn(dataDir);
    return checking ? check(storePath) : writeStates(storePath, count);
}
