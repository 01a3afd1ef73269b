#include "io/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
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
}  // namespace

bool AtomicFile::writeTemp(FileOps& ops, const std::string& temp, std::string_view bytes,
                           bool& created, std::string& error) {
    // O_NOFOLLOW: a planted link must not send our bytes somewhere else.
    int fd =
        ops.openRetrying(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        error = failure("create", temp);
        return false;
    }
    created = true;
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
    const std::string temp = path + ".tmp";
    bool created = false;
    bool ok = writeTemp(ops, temp, bytes, created, error);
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
    return syncAndCloseFolder(ops, folder, path, error);
}

bool AtomicFile::makeFolder(FileOps& ops, const std::string& folder, std::string& error) {
    if (isFolder(folder)) return true;
    if (ops.mkdir(folder.c_str(), 0755) != 0) {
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

}  // namespace eng
