#pragma once
// Wiring the engine to the desktop: where resources and saved data live, which
// backend draws, the language and the random seed. Shared by the executable
// and the test driver so both start the game the same way.

#include <functional>
#include <memory>
#include <string>

#include "backend/Backend.h"
#include "cli/CommandLine.h"
#include "player/AutoPlayer.h"

namespace cubetumble {

// --data-dir, else $CUBETUMBLE_DATA_DIR, else $XDG_DATA_HOME/cubetumble, else
// ~/.local/share/cubetumble.
std::string resolveDataDir(const LaunchOptions& options);

// The store file inside the data folder.
std::string storeFileIn(const std::string& dataDir);
// The window's size, place and fullscreen state, beside the store.
std::string windowStateFileIn(const std::string& dataDir);

// The built-in player's settings from the command line (--autoplay and its tuning).
AutoPlayer::Settings autoPlayerSettings(const LaunchOptions& options);

// Puts something between the machine's backend and the game (input recording).
using BackendWrap =
    std::function<std::unique_ptr<eng::backend::Backend>(std::unique_ptr<eng::backend::Backend>)>;

// Installs the SDL backend (through wrap when given), points the file lookup at
// resourcesDir and the store at the data folder, applies the language and the seed,
// and has big allocations (decoded pictures) given back to the system when freed.
void configureHost(const LaunchOptions& options, const std::string& resourcesDir,
                   const BackendWrap& wrap = nullptr);

// Ends everything configureHost started: the director, caches, store, backend. The
// game's own services are releaseGameServices()'s (app/GameServices.h).
void shutdownHost();

}  // namespace cubetumble
