#pragma once
// ScratchFolder: a private temporary folder for fuzz targets whose reader only takes files.
// Made on first use under $TMPDIR (else /tmp) and removed when the process exits normally; a
// crashed run leaves it, so the fuzz script points TMPDIR into a folder of its own.

#include <string>
#include <string_view>

namespace fuzzing {

class ScratchFolder {
public:
    // The process's folder; aborts when none can be made, since the target cannot run then.
    static const ScratchFolder& get();

    // Absolute path, without a trailing '/'.
    const std::string& path() const { return path_; }
    // Replaces the file at name (relative to the folder, parent folders made as needed) with
    // bytes; aborts when it cannot, so a full disk is never mistaken for a reader's fault.
    void write(const std::string& name, std::string_view bytes) const;

private:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string path_;
};

}  // namespace fuzzing
