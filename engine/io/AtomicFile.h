#pragma once
// AtomicFile: replaces a whole file so that a reader, even after a crash or a
// power cut, finds either the old contents or the new ones, never a mix.

#include <string>
#include <string_view>

namespace eng {

class AtomicFile {
public:
    // Writes bytes to "<path>.tmp" beside path, syncs it, renames it over path and
    // syncs the folder. The folder must exist. On failure the old file is left as it
    // was, the temporary file is removed and error says which step failed and why.
    static bool replace(const std::string& path, std::string_view bytes, std::string& error);

private:
    static bool writeAll(int fd, std::string_view bytes);
    static bool syncFolderOf(const std::string& path);
};

}  // namespace eng
