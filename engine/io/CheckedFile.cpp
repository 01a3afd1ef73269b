#include "io/CheckedFile.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "io/FileOps.h"

namespace eng {

namespace {

// Opens path for reading and checks what it is; -1 when it must not be read.
int openChecked(FileOps& ops, const std::string& path, std::size_t maxBytes, CheckedRead& outcome,
                std::string& reason) {
    // O_NONBLOCK: a pipe planted at the path must not hang the game; files ignore it.
    int fd = ops.openRetrying(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        bool missing = errno == ENOENT || errno == ENOTDIR;
        outcome = missing ? CheckedRead::MISSING : CheckedRead::REFUSED;
        if (!missing) reason = std::strerror(errno);
        return -1;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        reason = "not a regular file";
    } else if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        reason = "it is " + CheckedFile::describeSize(static_cast<std::size_t>(info.st_size)) +
                 ", more than the " + CheckedFile::describeSize(maxBytes) + " such a file may be";
    } else {
        outcome = CheckedRead::OK;
        return fd;
    }
    ops.closeChecked(fd);
    outcome = CheckedRead::REFUSED;
    return -1;
}

}  // namespace

CheckedRead CheckedFile::read(const std::string& path, std::size_t maxBytes, std::string& bytes,
                              std::string& reason, FileOps* given) {
    FileOps& ops = given ? *given : FileOps::current();
    CheckedRead outcome = CheckedRead::REFUSED;
    int fd = openChecked(ops, path, maxBytes, outcome, reason);
    if (fd < 0) return outcome;
    std::string read;
    bool complete = ops.readAll(fd, read);
    if (!complete) reason = std::strerror(errno);
    ops.closeChecked(fd);  // read only: a failed close loses nothing
    if (!complete) return CheckedRead::REFUSED;
    // A file that grew while it was read is taken no further than the limit.
    if (read.size() > maxBytes) {
        reason = "it grew past " + describeSize(maxBytes) + " while it was read";
        return CheckedRead::REFUSED;
    }
    bytes = std::move(read);
    return CheckedRead::OK;
}

CheckedRead CheckedFile::check(const std::string& path, std::size_t maxBytes, std::string& reason) {
    FileOps& ops = FileOps::current();
    CheckedRead outcome = CheckedRead::REFUSED;
    int fd = openChecked(ops, path, maxBytes, outcome, reason);
    if (fd >= 0) ops.closeChecked(fd);
    return outcome;
}

std::string CheckedFile::describeSize(std::size_t bytes) {
    char text[32];
    if (bytes < 1024 * 1024)
        std::snprintf(text, sizeof text, "%zu bytes", bytes);
    else
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

}  // namespace eng
