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

// The saved games and settings: --data-dir, else $CUBETUMBLE_DATA_DIR, else
// $XDG_DATA_HOME/cubetumble, else ~/.local/share/cubetumble. A relative $XDG_DATA_HOME is
// ignored, as the XDG base directory rules ask.
std::string resolveDataDir(const LaunchOptions& options);
// The window's state: in the data folder when one was named (--data-dir or
// $CUBETUMBLE_DATA_DIR: all of a run's files in the folder given), else
// $XDG_STATE_HOME/cubetumble, else ~/.local/state/cubetumble (a relative value ignored).
std::string resolveStateDir(const LaunchOptions& options);

// The store file inside the data folder.
std::string storeFileIn(const std::string& dataDir);
// The window's size, place and fullscreen state inside the state folder.
std::string windowStateFileIn(const std::string& stateDir);

// A window state left in the data folder by an older version moves to the state folder,
// as it is, unless one is there already. False with error when it could not be moved
// (it then stays where it was, and the window opens at the default).
bool moveOldWindowState(const std::string& dataDir, const std::string& stateDir,
                        std::string& error);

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

// One run at a time saves into a data folder (its lock is held until the process ends).
// With --read-only, or when another run holds the folder and --wait was not given (one
// line says so), this run saves nothing; with --wait it waits for the other to end,
// calling pause between tries. False when pause gave the wait up (a signal came): the
// run should end. A lock that cannot be made at all (an unwritable folder) leaves the
// saves to fail as they would and say so themselves.
bool claimDataFolder(const LaunchOptions& options, const std::function<bool()>& pause);

// Ends everything configureHost started: the director, caches, store, backend. The
// game's own services are releaseGameServices()'s (app/GameServices.h).
void shutdownHost();

}  // namespace cubetumble
