#pragma once
// FileUtils: finds the game's files under one resource root, through a list of
// search paths, and reads them. Names given by the game are relative to the
// root and may never climb out of it; absolute names are taken as they are.

#include <cstdint>
#include <string>
#include <vector>

#include "base/Value.h"

namespace eng {

class FileUtils {
public:
    // The process-wide instance, made on first use with the current directory as root.
    static FileUtils* getInstance();
    // Drops the instance (root and search paths); the next getInstance() starts afresh.
    static void destroyInstance();

    // Sets the folder every relative name is looked up in; a relative dir is made absolute.
    void setResourceRoot(const std::string& dir);
    const std::string& getResourceRoot() const { return root_; }

    // Search paths are folders relative to the root, tried in order before the root
    // itself. Absolute paths and paths with a ".." component are refused (stderr line).
    void addSearchPath(const std::string& path, bool front = false);
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // Absolute path of the first existing regular file for name, "" when there is none
    // or when name has a ".." component. Absolute names are returned if they exist.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;

    // Whole file contents; empty when the file is missing or cannot be read.
    std::string getStringFromFile(const std::string& name) const;
    std::vector<std::uint8_t> getDataFromFile(const std::string& name) const;
    // An XML property list read into a map; empty when missing or broken.
    // With problem given, why it is empty goes there instead of stderr.
    ValueMap getValueMapFromFile(const std::string& name, std::string* problem = nullptr) const;

    static bool isAbsolutePath(const std::string& path);
    // The folder part of path without a trailing '/': "a/b/c.png" -> "a/b", "c.png" -> "".
    static std::string directoryOf(const std::string& path);
    // Makes path and its missing parents; true when it is a folder afterwards,
    // else reason (when given) says why not.
    static bool createDirectories(const std::string& path, std::string* reason = nullptr);

private:
    FileUtils();
    static bool climbsOut(const std::string& relativePath);
    static std::string normalizedSearchPath(const std::string& path);
    bool acceptSearchPath(const std::string& path) const;

    std::string root_;
    std::vector<std::string> searchPaths_;
};

}  // namespace eng
