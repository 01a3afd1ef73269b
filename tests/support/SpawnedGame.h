#pragma once
// The executable started as a child process with its standard error on a pipe, for the
// tests that act on a run while it plays (signals, a second run on the same folder):
// they read its log line by line (a blocking read, no sleep) and wait for its end.

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

namespace testsupport {

class SpawnedGame {
public:
    // Starts executable with args, offscreen sound silenced; stdout goes to /dev/null.
    SpawnedGame(const std::string& executable, const std::vector<std::string>& args);
    ~SpawnedGame();
    SpawnedGame(const SpawnedGame&) = delete;
    SpawnedGame& operator=(const SpawnedGame&) = delete;

    bool started() const { return pid_ > 0 && errors_; }
    pid_t pid() const { return pid_; }
    // Reads stderr up to the first line holding text (returned whole, text and after);
    // "" when the run's stderr ended first.
    std::string waitForLine(const std::string& text);
    // Reads the rest of stderr and waits for the end: the exit status, or -1 when a
    // signal ended the run. Everything read is in log().
    int finish();
    const std::string& log() const { return log_; }

private:
    pid_t pid_ = -1;
    FILE* errors_ = nullptr;
    std::string log_;
};

}  // namespace testsupport
