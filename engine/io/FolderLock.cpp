#include "io/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "io/AtomicFile.h"

namespace eng {

namespace {
int heldFd = -1;

std::string failure(const char* step, const std::string& path) {
    return std::string(step) + " " + path + ": " + std::strerror(errno);
}
}  // namespace

std::string FolderLock::lockFileIn(const std::string& folder) {
    return folder + "/cubetumble.lock";
}

FolderLock::Outcome FolderLock::acquire(const std::string& folder, bool wait,
                                        const std::function<bool()>& pause, std::string& error) {
    if (heldFd >= 0) return Outcome::HELD;
    if (!AtomicFile::makeFolders(folder, error)) return Outcome::FAILED;
    const std::string path = lockFileIn(folder);
    // Never through a link, never a pipe: the file holds nothing, only its lock counts.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        error = failure("open the lock", path);
        return Outcome::FAILED;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = path + " is not a regular file";
        ::close(fd);
        return Outcome::FAILED;
    }
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            heldFd = fd;
            return Outcome::HELD;
        }
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) {
            error = failure("lock", path);
            ::close(fd);
            return Outcome::FAILED;
        }
        // Tried again after each pause, never blocked in flock(): the pause is where a
        // signal to stop is heard at once.
        bool goOn = wait && pause && pause();
        if (!goOn) {
            ::close(fd);
            return wait ? Outcome::STOPPED : Outcome::BUSY;
        }
    }
}

bool FolderLock::held() { return heldFd >= 0; }

void FolderLock::release() {
    if (heldFd >= 0) ::close(heldFd);
    heldFd = -1;
}

}  // namespace eng
