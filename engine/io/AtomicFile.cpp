#include "io/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "io/FileUtils.h"

namespace eng {

namespace {
std::string failure(const char* step, const std::string& path) {
    return std::string(step) + " " + path + ": " + std::strerror(errno);
}
}  // namespace

bool AtomicFile::writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (written == 0) errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool AtomicFile::syncFolderOf(const std::string& path) {
    std::string folder = FileUtils::directoryOf(path);
    if (folder.empty()) folder.assign(1, '.');
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // Some file systems cannot sync a folder at all; the rename stands there anyway.
    bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    int savedErrno = errno;
    ::close(fd);
    errno = savedErrno;
    return synced;
}

bool AtomicFile::replace(const std::string& path, std::string_view bytes, std::string& error) {
    const std::string temp = path + ".tmp";
    // O_NOFOLLOW: a planted link must not send our bytes somewhere else.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        error = failure("create", temp);
        return false;
    }
    bool ok = writeAll(fd, bytes);
    if (!ok) error = failure("write", temp);
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        error = failure("sync", temp);
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = failure("close", temp);
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = failure("rename onto", path);
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    if (!syncFolderOf(path)) {
        error = failure("sync the folder of", path);
        return false;
    }
    return true;
}

}  // namespace eng
