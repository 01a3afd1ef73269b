/*
 * Turns the names the game asks for into full paths and reads what is found there. Setters fill
 * the root folder and the ordered search list, and every look-up goes through
 * fullPathForFilename(), which tests the candidates on disk afresh each time, so a change to
 * either setting counts from the next call. String and byte reads then pass the path to
 * CheckedFile, property lists to PlistReader. The path helpers and createDirectories() use neither
 * the root nor the list.
 */
#include "io/FileUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iterator>
#include <system_error>
#include <vector>

#include "io/CheckedFile.h"
#include "io/PathText.h"
#include "io/PlistReader.h"
#include "platform/Log.h"

namespace fs = std::filesystem;

namespace eng {

namespace {
// Returns a reference to the pointer itself, so that destroyInstance() can null the same slot
// getInstance() fills.
FileUtils*& instanceSlot() {
    static FileUtils* instance = nullptr;
    return instance;
}

// The look-ups go to the system calls themselves: the file system library would
// bring much more into the browser build than these few uses need.
bool isRegularFile(const std::string& path) {
    // stat() follows links, so a link to a regular file counts as one.
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The working folder, or "" when it cannot be had.
std::string currentFolder() {
    std::vector<char> buffer(256);
    // ERANGE means the buffer is too small, so it doubles (256, 512, 1024) until the path fits;
    // any other error ends the loop.
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) return {};
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

// Every failure yields an empty container and the reason is dropped, so a caller cannot tell an
// unreadable file from an empty one.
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

FileUtils::FileUtils() : root_(currentFolder()) {}

void FileUtils::setResourceRoot(const std::string& dir) {
    // A relative folder is taken from the working folder; as it stands when that is
    // unknown (or dir is empty).
    std::string absolute = dir;
    if (!dir.empty() && !isAbsolutePath(dir)) {
        const std::string current = currentFolder();
        if (!current.empty()) absolute = path_text::joined(current, dir);
    }
    // The normal form may keep a trailing separator: "/data/res/./" becomes "/data/res/", and the
    // loop below cuts it to "/data/res". The size test keeps a root of "/" whole.
    root_ = path_text::lexicallyNormal(absolute);
    while (root_.size() > 1 && root_.back() == '/') root_.pop_back();
}

bool FileUtils::climbsOut(const std::string& relativePath) {
    return path_text::climbsUp(relativePath);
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
    // Checked before the slashes are stripped: "/" would otherwise shrink to "" and pass as the
    // root itself.
    if (!acceptSearchPath(path)) return;
    std::string normalized = normalizedSearchPath(path);
    auto existing = std::find(searchPaths_.begin(), searchPaths_.end(), normalized);
    // A path already listed moves instead of appearing twice: with a, b, c listed, adding b at the
    // front gives b, a, c.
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
    // Must come before the joining, because normalizing would fold the ".." steps into the root
    // and hide them. Even "a/../b", which stays inside, is refused.
    if (climbsOut(name)) return {};
    for (const std::string& searchPath : searchPaths_) {
        std::string candidate = path_text::lexicallyNormal(
            path_text::joined(path_text::joined(root_, searchPath), name));
        if (isRegularFile(candidate)) return candidate;
    }
    std::string inRoot = path_text::lexicallyNormal(path_text::joined(root_, name));
    return isRegularFile(inRoot) ? inRoot : std::string();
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
    // Steps back over a run of separators: "a//b" gives "a", while "/x" has nothing before its
    // slash and gives "/".
    std::size_t end = path.find_last_not_of('/', slash);
    if (end == std::string::npos) return "/";
    return path.substr(0, end + 1);
}

bool FileUtils::createDirectories(const std::string& path, std::string* reason) {
    std::error_code error;
    fs::create_directories(path, error);
    std::error_code ignored;
    // The outcome is judged by what stands at path now, not by the error of the call above, which
    // only serves to word the reason.
    if (fs::is_directory(path, ignored)) return true;
    if (reason) *reason = error ? error.message() : "a file of that name is in the way";
    return false;
}

}  // namespace eng
