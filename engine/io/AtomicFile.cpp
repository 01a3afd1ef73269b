#include "io/AtomicFile.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "io/FileOps.h"
#include "io/FileUtils.h"

namespace eng {

namespace {
std::string failure(const char* step, const std::string& path) {
    return std::string(step) + " " + path + ": " + std::strerror(errno);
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

}  // namespace eng
