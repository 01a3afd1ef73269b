#pragma once
// CheckedFile: every file the game reads is looked at before it is read: it must be a
// regular file (a pipe, a device or a folder planted at its path is neither waited on
// nor read), opened without blocking, and no larger than what its kind ever needs, so
// that no input sizes the game's memory.

#include <cstddef>
#include <string>

namespace eng {

class FileOps;

// The most each kind of file is read up to; far above anything the game ships or writes.
struct FileLimits {
    static constexpr std::size_t kStore = 4u << 20;
    static constexpr std::size_t kWindowState = 1024;
    static constexpr std::size_t kReplay = 32u << 20;
    static constexpr std::size_t kPlist = 4u << 20;
    static constexpr std::size_t kPicture = 32u << 20;
    static constexpr std::size_t kSound = 16u << 20;
    // Any other resource read whole (a font is the largest, at 17 MB).
    static constexpr std::size_t kResource = 64u << 20;
};

enum class CheckedRead {
    OK,
    MISSING,  // nothing at the path, nor a folder on the way to it
    REFUSED,  // not a regular file, too large, or the read failed: reason says which
};

class CheckedFile {
public:
    // Reads the whole file at path into bytes, through ops (FileOps::current() when null).
    static CheckedRead read(const std::string& path, std::size_t maxBytes, std::string& bytes,
                            std::string& reason, FileOps* ops = nullptr);
    // Only the checks, for a reader that opens the file itself (a decoder of a library).
    static CheckedRead check(const std::string& path, std::size_t maxBytes, std::string& reason);
    // "12.3 MB", "512 bytes": a size as a message says it.
    static std::string describeSize(std::size_t bytes);
};

}  // namespace eng
