// store_check DATA_DIR: reads the game's store in DATA_DIR as the next start would
// and says what it found, for the kill test of the game:
//   store parsed | store missing | store unreadable: <reason>
//   cells yes|no           (an interrupted game the menu offers to continue)
//   state <AutoPlayer::savedStateLine()>
// It never changes DATA_DIR: the loading (which may write a first store or move a
// bad one aside) happens on a copy in a folder of its own. Exit status 0 when the
// store parsed or is missing, 1 when it is unreadable, 2 on bad arguments.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "data/GameData.h"
#include "io/StoreFormat.h"
#include "io/UserDefault.h"
#include "player/AutoPlayer.h"
#include "setup/HostSetup.h"

namespace {

enum class Found { PARSED, MISSING, UNREADABLE };

Found readStore(const std::string& path, std::string& reason) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return Found::MISSING;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = "cannot open";
        return Found::UNREADABLE;
    }
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    eng::StoreEntries entries;
    return eng::StoreFormat::decode(bytes, entries, reason) ? Found::PARSED : Found::UNREADABLE;
}

// Loads a copy of the store through GameData and prints what the menu will see.
bool printGameState(const std::string& store) {
    char pattern[] = "/tmp/store-check-XXXXXX";
    const char* scratch = mkdtemp(pattern);
    if (!scratch) {
        std::perror("store_check: mkdtemp");
        return false;
    }
    const std::string copy = cubetumble::storeFileIn(scratch);
    std::error_code ec;
    std::filesystem::copy_file(store, copy, ec);  // a missing store stays missing
    eng::UserDefault::setStorePath(copy);
    GameData* data = GameData::getInstance();
    std::printf("cells %s\nstate %s\n", data->isHasLevelData() ? "yes" : "no",
                AutoPlayer::savedStateLine().c_str());
    GameData::releaseInstance();
    eng::UserDefault::destroyInstance();
    std::filesystem::remove_all(scratch, ec);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: store_check DATA_DIR\n");
        return 2;
    }
    const std::string store = cubetumble::storeFileIn(argv[1]);
    std::string reason;
    const Found found = readStore(store, reason);
    switch (found) {
        case Found::PARSED: std::printf("store parsed\n"); break;
        case Found::MISSING: std::printf("store missing\n"); break;
        case Found::UNREADABLE: std::printf("store unreadable: %s\n", reason.c_str()); return 1;
    }
    return printGameState(store) ? 0 : 1;
}
