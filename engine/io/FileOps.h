#pragma once
// FileOps: the system calls the store makes to read and replace its file. By
// default the POSIX calls themselves; a test installs a subclass that makes a
// chosen call fail, to see that every failure keeps the saved data.

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

class FileOps {
public:
    virtual ~FileOps() = default;

    // The calls in use: the installed ones, else the POSIX ones. The first use also
    // makes a write past the file-size limit fail (EFBIG) instead of killing the
    // process, unless the process handles SIGXFSZ itself.
    static FileOps& current();
    // Puts ops (not owned; it must outlive its use) in place; nullptr restores POSIX.
    static void install(FileOps* ops);

    // Each does what the POSIX call of the same name does: same result, same errno.
    virtual int open(const char* path, int flags, mode_t mode = 0);
    virtual ssize_t read(int fd, void* buffer, std::size_t size);
    virtual ssize_t write(int fd, const void* bytes, std::size_t size);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int rename(const char* from, const char* to);
    virtual int unlink(const char* path);
    virtual int mkdir(const char* path, mode_t mode);

    // The loops every caller needs around those calls. Each retries when a signal
    // interrupted the call and returns false with errno set when the call failed.
    int openRetrying(const char* path, int flags, mode_t mode = 0);
    // Writes every byte, however few each call takes; a write of nothing is ENOSPC.
    bool writeAll(int fd, std::string_view bytes);
    // Appends everything up to the end of the file to bytes.
    bool readAll(int fd, std::string& bytes);
    bool fsyncRetrying(int fd);
    // The descriptor is gone afterwards either way; an interrupted close counts as done.
    bool closeChecked(int fd);
    bool renameRetrying(const char* from, const char* to);
};

}  // namespace eng
