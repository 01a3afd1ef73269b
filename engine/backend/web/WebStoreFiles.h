#pragma once
// The store's file calls in a page. The files live in the compiler's in-memory
// file system, which a reload forgets; the page's localStorage keeps them
// (web_store.js). A save is durable at the same step as on a disk: when the store
// syncs its folder after the rename, the folder's files are copied into
// localStorage, each file in one setItem, so a reload finds either the old store
// or the new one. When localStorage refuses (full, or switched off) the sync
// fails with ENOSPC, the store says so, and the last good copy stays.
// The page puts the kept files back before the game starts, and a file opened for
// reading is fetched afresh from localStorage, where another tab may have saved it.

#include <map>
#include <string>

#include "io/FileOps.h"

namespace eng::backend {

class WebStoreFiles : public FileOps {
public:
    int open(const char* path, int flags, mode_t mode = 0) override;
    int fsync(int fd) override;
    int close(int fd) override;

private:
    std::map<int, std::string> folders_;  // open folder descriptors and their paths
};

}  // namespace eng::backend
