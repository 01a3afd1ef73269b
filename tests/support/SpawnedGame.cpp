/*
 * Forks and execs the program with its stderr on a pipe, which waitForLine and finish read in turn
 * into one log. Each line is consumed once, so a later wait sees only what follows the earlier
 * one.
 */
#include "SpawnedGame.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

namespace testsupport {

SpawnedGame::SpawnedGame(const std::string& executable, const std::vector<std::string>& args) {
    int ends[2];
    if (::pipe(ends) != 0) return;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(executable.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_ = ::fork();
    // A failed exec ends the child with status 127, which finish() reports like an ordinary exit
    // status.
    if (pid_ == 0) {
        ::dup2(ends[1], STDERR_FILENO);
        int nothing = ::open("/dev/null", O_WRONLY);
        if (nothing >= 0) ::dup2(nothing, STDOUT_FILENO);
        ::close(ends[0]);
        ::close(ends[1]);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::unsetenv("CUBETUMBLE_DATA_DIR");
        ::execv(executable.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(ends[1]);
    if (pid_ < 0) {
        ::close(ends[0]);
        return;
    }
    errors_ = ::fdopen(ends[0], "r");
}

SpawnedGame::~SpawnedGame() {
    // The kill comes before finish(), which would otherwise read until a running child ended by
    // itself.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        finish();
    }
    if (errors_) std::fclose(errors_);
}

std::string SpawnedGame::waitForLine(const std::string& text) {
    char line[4096];
    while (errors_ && std::fgets(line, sizeof line, errors_)) {
        std::string read(line);
        log_ += read;
        std::size_t at = read.find(text);
        if (at != std::string::npos) return read.substr(at);
    }
    return "";
}

int SpawnedGame::finish() {
    // Drained before waitpid: a child blocked on a full pipe would never exit.
    char line[4096];
    while (errors_ && std::fgets(line, sizeof line, errors_)) log_ += line;
    if (pid_ <= 0) return -1;
    int status = 0;
    pid_t ended = ::waitpid(pid_, &status, 0);
    // Forgets the reaped pid, so the destructor cannot signal another process that reuses it.
    pid_ = -1;
    if (ended < 0 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace testsupport
