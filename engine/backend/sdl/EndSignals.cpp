#include "backend/sdl/EndSignals.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <mutex>
#include <thread>

namespace eng::backend {

namespace {

volatile std::sig_atomic_t signalled = 0;
// The self-pipes: the handler writes a byte to each, so poll() wakes however long it
// waits: the main thread's waits on the first, the relay thread on the second.
int wakePipe[2] = {-1, -1};
int relayPipe[2] = {-1, -1};

std::mutex& wakerLock() {
    static std::mutex lock;
    return lock;
}
void (*waker)() = nullptr;

void onEndSignal(int) {
    int savedErrno = errno;
    signalled = 1;
    char byte = 1;
    // Non-blocking: a full pipe already says what this byte would.
    [[maybe_unused]] ssize_t written = ::write(wakePipe[1], &byte, 1);
    if (relayPipe[1] >= 0) written = ::write(relayPipe[1], &byte, 1);
    errno = savedErrno;
}

bool makePipe(int (&ends)[2]) {
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) return true;
    ends[0] = ends[1] = -1;
    return false;
}

void drainPipe(int fd) {
    char bytes[64];
    while (::read(fd, bytes, sizeof bytes) > 0) {
    }
}

// Waits on the pipe for ever (the process ends with the signal's quit anyway) and hands
// each signal to the waker in use.
void relaySignals() {
    for (;;) {
        pollfd entry{relayPipe[0], POLLIN, 0};
        if (::poll(&entry, 1, -1) < 0 && errno != EINTR) return;
        drainPipe(relayPipe[0]);
        if (!signalled) continue;
        std::lock_guard<std::mutex> hold(wakerLock());
        if (waker) waker();
    }
}

}  // namespace

void EndSignals::install() {
    static const bool installed = [] {
        if (!makePipe(wakePipe)) return false;
        makePipe(relayPipe);
        struct sigaction action {};
        action.sa_handler = onEndSignal;
        sigemptyset(&action.sa_mask);
        // No SA_RESTART: a blocking call returns, and its loop sees the signal.
        for (int number : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(number, &action, nullptr);
        return true;
    }();
    (void)installed;
}

bool EndSignals::take() {
    if (!signalled) return false;
    signalled = 0;
    if (wakePipe[0] >= 0) drainPipe(wakePipe[0]);
    return true;
}

bool EndSignals::pending() { return signalled != 0; }

bool EndSignals::sleepUnlessSignalled(double seconds) {
    if (signalled) return false;
    if (!(seconds > 0)) return true;
    const bool endless = std::isinf(seconds);
    if (wakePipe[0] < 0) {
        // No pipe to wake on: short naps, each ending early for a signal.
        ::usleep(static_cast<useconds_t>(std::min(endless ? 0.01 : seconds, 0.01) * 1e6));
        return !signalled;
    }
    pollfd entry{wakePipe[0], POLLIN, 0};
    int milliseconds = endless ? -1 : static_cast<int>(std::ceil(std::min(seconds, 3600.0) * 1000));
    ::poll(&entry, 1, milliseconds);
    return !signalled;
}

void EndSignals::setWaker(void (*wake)()) {
    static std::once_flag relayStarted;
    if (wake && relayPipe[0] >= 0) {
        std::call_once(relayStarted, [] { std::thread(relaySignals).detach(); });
    }
    std::lock_guard<std::mutex> hold(wakerLock());
    waker = wake;
}

}  // namespace eng::backend
