#include "io/FileUtils.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <system_error>

#include "io/CheckedFile.h"
#include "io/PlistReader.h"
#include "platform/Log.h"

namespace fs = std::filesystem;

namespace eng {

namespace {
FileUtils*& instanceSlot() {
    static FileUtils* instance = nullptr;
    return instance;
}

bool isRegularFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

template <typename Container>
Container readWholeFile(const std::string& fullPath) {
    Container bytes;
    if (fullPath.empty()) return bytes;
    std::string read;
    std::string reason;
    if (CheckedFile::read(fullPath, FileLimits::kResource, read, reason) != CheckedRead::OK)
        return bytes;
    bytes.assign(read.begin(), read.end());
    return bytes;
}
}  // namespace

FileUtils* FileUtils::getInstance() {
    FileUtils*& instance = instanceSlot();
    if (!instance) instance = new FileUtils();
    return instance;
}

void FileUtils::destroyInstance() {
    FileUtils*& instance = instanceSlot();
    delete instance;
    instance = nullptr;
}

FileUtils::FileUtils() {
    std::error_code error;
    root_ = fs::current_path(error).string();
}

void FileUtils::setResourceRoot(const std::string& dir) {
    std::error_code error;
    fs::path absolute = fs::absolute(dir, error);
    root_ = (error ? fs::path(dir) : absolute).lexically_normal().string();
    while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
}

bool FileUtils::climbsOut(const std::string& relativePath) {
    for (const fs::path& part : fs::path(relativePath)) {
        if (part == "..") return true;
    }
    return false;
}

std::string FileUtils::normalizedSearchPath(const std::string& path) {
    std::string result = path;
    while (!result.empty() && result.back() == '/') result.pop_back();
    return result;
}

bool FileUtils::acceptSearchPath(const std::string& path) const {
    if (isAbsolutePath(path) || climbsOut(path)) {
        writeStandardError("cubetumble: files: search path \"" + path +
                           "\" refused: it must be a folder inside the resource root\n");
        return false;
    }
    return true;
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    if (!acceptSearchPath(path)) return;
    std::string normalized = normalizedSearchPath(path);
    auto existing = std::find(searchPaths_.begin(), searchPaths_.end(), normalized);
    if (existing != searchPaths_.end()) searchPaths_.erase(existing);
    if (front) {
        searchPaths_.insert(searchPaths_.begin(), normalized);
    } else {
        searchPaths_.push_back(normalized);
    }
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_.clear();
    for (const std::string& path : paths) addSearchPath(path);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    // An embedded NUL would silently cut the name short at the system call.
    if (name.empty() || name.find('\0') != std::string::npos) return {};
    if (isAbsolutePath(name)) return isRegularFile(name) ? name : std::string();
    if (climbsOut(name)) return {};
    for (const std::string& searchPath : searchPaths_) {
        fs::path candidate = (fs::path(root_) / searchPath / name).lexically_normal();
        if (isRegularFile(candidate)) return candidate.string();
    }
    fs::path inRoot = (fs::path(root_) / name).lexically_normal();
    return isRegularFile(inRoot) ? inRoot.string() : std::string();
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    return readWholeFile<std::string>(fullPathForFilename(name));
}

std::vector<std::uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
    return readWholeFile<std::vector<std::uint8_t>>(fullPathForFilename(name));
}

ValueMap FileUtils::getValueMapFromFile(const std::string& name, std::string* problem) const {
    std::string fullPath = fullPathForFilename(name);
    if (fullPath.empty()) return {};
    return PlistReader::readValueMap(fullPath, problem);
}

bool FileUtils::isAbsolutePath(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

std::string FileUtils::directoryOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return {};
    std::size_t end = path.find_last_not_of('/', slash);
    if (end == std::string::npos) return "/";
    return path.substr(0, end + 1);
}

bool FileUtils::createDirectories(const std::string& path, std::string* reason) {
    std::error_code error;
    fs::create_directories(path, error);
    std::error_code ignored;
    if (fs::is_directory(path, ignored)) return true;
    if (reason) *reason = error ? error.message() : "a file of that name is in the way";
    return false;
}

}  // namespace eng
