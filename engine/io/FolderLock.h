#pragma once
// FolderLock: one run of the game at a time saves into a data folder. The lock is an
// flock() on "<folder>/cubetumble.lock", held for as long as the process lives (the
// system drops it when the process ends, however it ends), so a second run started
// on the same folder can tell, and either wait for the first or play without saving.

#include <functional>
#include <string>

namespace eng {

class FolderLock {
public:
    enum class Outcome {
        HELD,     // this process holds the folder
        BUSY,     // another process holds it (when not waiting)
        FAILED,   // the lock file could not be made or locked: error says why
        STOPPED,  // waiting was given up (pause said so)
    };
    // Takes the folder's lock, making the folder (0700) when it is missing. With wait, it
    // tries again after each call of pause (which waits a little) until the holder has
    // ended, or until pause returns false.
    static Outcome acquire(const std::string& folder, bool wait, const std::function<bool()>& pause,
                           std::string& error);
    // Whether this process holds a folder's lock.
    static bool held();
    // Lets the lock go (for tests; the process's end does the same).
    static void release();
    static std::string lockFileIn(const std::string& folder);
};

}  // namespace eng
