/*
 * Passes file calls through virtual methods, with retry loops built on top of them. The loops call
 * the virtual methods rather than the system directly, so an installed subclass also sees every
 * retry and partial write. Callers reach the object in use through current() and read errno after
 * a failure.
 */
#include "io/FileOps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace eng {

namespace {

FileOps*& installedSlot() {
    static FileOps* installed = nullptr;
    return installed;
}

// A full disk played by a file-size limit must be a failed write the store reports,
// not the end of the game.
void ignoreFileSizeSignalUnlessHandled() {
    // A null new action only queries the present one; anything other than the default is left
    // alone.
    struct sigaction now {};
    if (::sigaction(SIGXFSZ, nullptr, &now) != 0 || now.sa_handler != SIG_DFL) return;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

}  // namespace

FileOps& FileOps::current() {
    // A function-local static runs its initialiser once, so the signal is checked on the first
    // call even when other operations are installed.
    static FileOps posix = [] {
        ignoreFileSizeSignalUnlessHandled();
        return FileOps();
    }();
    FileOps* installed = installedSlot();
    return installed ? *installed : posix;
}

void FileOps::install(FileOps* ops) { installedSlot() = ops; }

int FileOps::open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

ssize_t FileOps::read(int fd, void* buffer, std::size_t size) { return ::read(fd, buffer, size); }

ssize_t FileOps::write(int fd, const void* bytes, std::size_t size) {
    return ::write(fd, bytes, size);
}

int FileOps::fsync(int fd) { return ::fsync(fd); }
int FileOps::close(int fd) { return ::close(fd); }
int FileOps::rename(const char* from, const char* to) { return ::rename(from, to); }
int FileOps::unlink(const char* path) { return ::unlink(path); }
int FileOps::mkdir(const char* path, mode_t mode) { return ::mkdir(path, mode); }

int FileOps::openRetrying(const char* path, int flags, mode_t mode) {
    int fd;
    do {
        fd = open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Drops what each call accepted and offers the rest: if 10 bytes go out and 4 are taken, the next
// call gets the remaining 6. Empty input succeeds without any call. On failure the part already
// written stays in the file.
bool FileOps::writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // A zero return sets no errno, so without this the caller would report a stale error.
            if (written == 0) errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Doesn't clear bytes first, and what was read before a failure stays in it, so the contents are
// complete only when this returns true.
bool FileOps::readAll(int fd, std::string& bytes) {
    char buffer[16384];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) return true;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
}

bool FileOps::fsyncRetrying(int fd) {
    int result;
    do {
        result = fsync(fd);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

bool FileOps::closeChecked(int fd) {
    // Linux releases the descriptor even when close is interrupted: never close twice.
    return close(fd) == 0 || errno == EINTR;
}

bool FileOps::renameRetrying(const char* from, const char* to) {
    int result;
    do {
        result = rename(from, to);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

}  // namespace eng
