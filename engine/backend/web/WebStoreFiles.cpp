/*
 * Remembers which descriptors are folders, so that syncing one copies its files into the page's
 * storage while other descriptors sync through FileOps.
 */
#include "backend/web/WebStoreFiles.h"

#include <emscripten.h>
#include <fcntl.h>

#include <cerrno>

namespace eng::backend {

namespace {
EM_JS(int, web_store_keep_folder, (const char* folder),
      { return Module.web.store.keepFolder(UTF8ToString(folder)) ? 1 : 0; });
EM_JS(void, web_store_pull, (const char* path), { Module.web.store.pull(UTF8ToString(path)); });
}  // namespace

int WebStoreFiles::open(const char* path, int flags, mode_t mode) {
    // Another tab may have saved since: a file about to be read is fetched afresh.
    if ((flags & O_ACCMODE) == O_RDONLY && !(flags & O_DIRECTORY)) web_store_pull(path);
    int fd = FileOps::open(path, flags, mode);
    // The path is kept because fsync gets only a number, and the page needs the folder's name.
    if (fd >= 0 && (flags & O_DIRECTORY)) folders_[fd] = path;
    return fd;
}

int WebStoreFiles::fsync(int fd) {
    auto folder = folders_.find(fd);
    if (folder == folders_.end()) return FileOps::fsync(fd);
    if (web_store_keep_folder(folder->second.c_str())) return 0;
    errno = ENOSPC;
    return -1;
}

int WebStoreFiles::close(int fd) {
    // Descriptor numbers are reused: a stale entry would make a later file's fsync save this
    // folder instead.
    folders_.erase(fd);
    return FileOps::close(fd);
}

}  // namespace eng::backend
