#include "io/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "io/FileOps.h"
#include "io/FileUtils.h"

namespace eng {

namespace {
std::string failure(const char* step, const std::string& path) {
    return std::string(step) + " " + path + ": " + std::strerror(errno);
}

bool isFolder(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

constexpr mode_t kNewFileMode = 0600;
constexpr mode_t kNewFolderMode = 0700;

std::string temporaryPrefix(const std::string& path) { return path + ".tmp-"; }

// Never the same twice in a process; with the pid never the same as another live process's.
std::string nextTemporaryName(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    return temporaryPrefix(path) + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

const char* kindOf(mode_t mode) {
    if (S_ISLNK(mode)) return "a link";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}
}  // namespace

bool AtomicFile::modeFor(const std::string& path, mode_t& mode, std::string& error) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) {
        if (errno != ENOENT) {
            error = failure("look at", path);
            return false;
        }
        mode = kNewFileMode;
        return true;
    }
    if (!S_ISREG(info.st_mode)) {
        error = path + " is " + kindOf(info.st_mode) + ", not a file of ours: it is left as it is";
        return false;
    }
    mode = info.st_mode & 07777;
    return true;
}

bool AtomicFile::writeTemp(FileOps& ops, std::string& temp, const std::string& path,
                           std::string_view bytes, mode_t mode, bool& created, std::string& error) {
    // O_EXCL on a fresh name: nothing planted there (a link, a file of someone else's)
    // is ever opened; O_NOFOLLOW says the same of a link made in between.
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = nextTemporaryName(path);
        fd = ops.openRetrying(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                              kNewFileMode);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        error = failure("create", temp);
        return false;
    }
    created = true;
    // The umask may have taken bits away from a mode the player gave the file.
    if (mode != kNewFileMode) ::fchmod(fd, mode);
    bool ok = ops.writeAll(fd, bytes);
    if (!ok) error = failure("write", temp);
    if (ok && !ops.fsyncRetrying(fd)) {
        ok = false;
        error = failure("sync", temp);
    }
    if (!ops.closeChecked(fd) && ok) {
        ok = false;
        error = failure("close", temp);
    }
    return ok;
}

int AtomicFile::openFolderOf(FileOps& ops, const std::string& path, std::string& error) {
    std::string folder = FileUtils::directoryOf(path);
    if (folder.empty()) folder.assign(1, '.');
    int fd = ops.openRetrying(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) error = failure("open the folder", folder);
    return fd;
}

bool AtomicFile::syncAndCloseFolder(FileOps& ops, int folder, const std::string& path,
                                    std::string& error) {
    // Some file systems cannot sync a folder at all; the rename stands there anyway.
    bool ok = ops.fsyncRetrying(folder) || errno == EINVAL;
    if (!ok) error = failure("sync the folder of", path);
    if (!ops.closeChecked(folder) && ok) {
        ok = false;
        error = failure("close the folder of", path);
    }
    return ok;
}

bool AtomicFile::replace(const std::string& path, std::string_view bytes, std::string& error) {
    FileOps& ops = FileOps::current();
    mode_t mode = kNewFileMode;
    if (!modeFor(path, mode, error)) return false;
    std::string temp;
    bool created = false;
    bool ok = writeTemp(ops, temp, path, bytes, mode, created, error);
    // The folder is opened before the rename, so that failing to open it leaves the old file.
    int folder = ok ? openFolderOf(ops, path, error) : -1;
    ok = ok && folder >= 0;
    if (ok && !ops.renameRetrying(temp.c_str(), path.c_str())) {
        ok = false;
        error = failure("rename onto", path);
    }
    if (!ok) {
        int savedErrno = errno;
        if (folder >= 0) ops.closeChecked(folder);
        // Only a file of ours: whatever stopped the create is left as it was.
        if (created) ops.unlink(temp.c_str());
        errno = savedErrno;
        return false;
    }
    // A clean-up that failed before (and a killed run's) leaves a temporary behind.
    removeStaleTemporaries(path);
    return syncAndCloseFolder(ops, folder, path, error);
}

bool AtomicFile::makeFolder(FileOps& ops, const std::string& folder, std::string& error) {
    if (isFolder(folder)) return true;
    if (ops.mkdir(folder.c_str(), kNewFolderMode) != 0) {
        // Someone else may have made it meanwhile; anything else in the way is a failure.
        if (errno == EEXIST && isFolder(folder)) return true;
        error = failure("create the folder", folder);
        return false;
    }
    // The new folder's name lives in its parent: until the parent is synced, a power cut
    // can take the folder away, and every file synced into it with it.
    int parent = openFolderOf(ops, folder, error);
    return parent >= 0 && syncAndCloseFolder(ops, parent, folder, error);
}

bool AtomicFile::makeFolders(const std::string& folder, std::string& error) {
    FileOps& ops = FileOps::current();
    // Each prefix ending before a '/' (the root itself aside), then the whole path.
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
         slash = folder.find('/', slash + 1)) {
        if (!makeFolder(ops, folder.substr(0, slash), error)) return false;
    }
    return folder.empty() || makeFolder(ops, folder, error);
}

void AtomicFile::removeStaleTemporaries(const std::string& path) {
    std::string folder = FileUtils::directoryOf(path);
    if (folder.empty()) folder.assign(1, '.');
    const std::string prefix = temporaryPrefix(path.substr(path.find_last_of('/') + 1));
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) return;
    while (const dirent* entry = ::readdir(listing)) {
        std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        // "<pid>-<n>": a writer still alive may be about to rename it.
        char* end = nullptr;
        long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
        if (pid <= 0 || *end != '-') continue;
        // Ours are done with once a save of path ended; another live writer's are not.
        bool ours = pid == static_cast<long>(::getpid());
        if (!ours && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)) continue;
        std::string stale = folder + "/" + name;
        struct stat info;
        if (::lstat(stale.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            FileOps::current().unlink(stale.c_str());
    }
    ::closedir(listing);
}

}  // namespace eng
