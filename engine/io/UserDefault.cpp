/*
 * Holds the game's settings in memory as typed values and saves them as one file. The instance
 * loads the store when first asked for; setters change memory and note the key as unsaved, and
 * flush() writes. Before writing, the file is read again and its values are taken over except for
 * unsaved keys, so another process's changes survive. A store that cannot be read at startup is
 * moved aside, and nothing is written over it while that fails. Listeners are told when values
 * from the file changed those in memory.
 */
#include "io/UserDefault.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "io/AtomicFile.h"
#include "io/CheckedFile.h"
#include "io/FileOps.h"
#include "io/FileUtils.h"
#include "platform/Log.h"

namespace eng {

namespace {

std::string& storePathSlot() {
    static std::string path;
    return path;
}

std::map<int, UserDefault::ReloadListener>& listenerSlot() {
    static std::map<int, UserDefault::ReloadListener> listeners;
    return listeners;
}

UserDefault*& instanceSlot() {
    static UserDefault* instance = nullptr;
    return instance;
}

bool readOnlyRun = false;

UserDefault::SaveMerge& saveMergeSlot() {
    static UserDefault::SaveMerge merge;
    return merge;
}

// lstat() does not follow links, so a dangling symbolic link also counts as a taken name.
bool pathExists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// MISSING is an ordinary first run, while FAILED means something is there that must be kept out of
// the way of later saves.
enum class ReadResult { OK, MISSING, FAILED };

ReadResult readFile(const std::string& path, std::string& bytes, std::string& reason) {
    // A store larger than any the game writes (a huge value planted in it) is refused
    // unread, like a damaged one, instead of being carried through every save.
    switch (CheckedFile::read(path, FileLimits::kStore, bytes, reason, &FileOps::current())) {
        case CheckedRead::OK: return ReadResult::OK;
        case CheckedRead::MISSING: return ReadResult::MISSING;
        case CheckedRead::REFUSED: break;
    }
    return ReadResult::FAILED;
}

// "<path>.broken-YYYYMMDD-HHMMSS", with "-N" added when that name is taken.
std::string freeBrokenName(const std::string& path) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // Written out by hand: the page's strftime is a few kilobytes of the runtime's
    // script (every format, the names of days and months), downloaded for six numbers.
    char stamp[80];
    // localtime counts years from 1900 and months from 0, so 100 and 0 print as 2000 and 01.
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    std::string base = path + ".broken-" + stamp;
    std::string candidate = base;
    // Takes the first free name: the plain stamp, then "-1", "-2" and so on, so an earlier rescued
    // store is not replaced.
    for (int n = 1; pathExists(candidate); ++n) candidate = base + "-" + std::to_string(n);
    return candidate;
}

// Same type and same bits: NaN equals itself, -0 differs from 0.
bool sameStoredValue(const StoreValue& a, const StoreValue& b) {
    if (a.index() != b.index()) return false;
    if (const float* x = std::get_if<float>(&a)) {
        float y = std::get<float>(b);
        // Comparing floats with == would make a stored NaN look changed at every set and every
        // merge.
        return std::memcmp(x, &y, sizeof y) == 0;
    }
    return a == b;
}

}  // namespace

void UserDefault::setStorePath(const std::string& fullFilePath) {
    storePathSlot() = fullFilePath;
    // A live instance keeps the path it was built with; only the next one created picks up the new
    // path.
    if (instanceSlot() && instanceSlot()->path_ != fullFilePath) {
        writeStandardError("cubetumble: store: new store path " + fullFilePath +
                           " applies once the current store is destroyed\n");
    }
}

const std::string& UserDefault::getStorePath() { return storePathSlot(); }

void UserDefault::setReadOnly(bool readOnly) { readOnlyRun = readOnly; }

bool UserDefault::isReadOnly() { return readOnlyRun; }

void UserDefault::setSaveMerge(SaveMerge merge) { saveMergeSlot() = std::move(merge); }

UserDefault* UserDefault::getInstance() {
    UserDefault*& instance = instanceSlot();
    if (!instance) instance = new UserDefault(storePathSlot());
    return instance;
}

void UserDefault::destroyInstance() {
    UserDefault*& instance = instanceSlot();
    delete instance;
    instance = nullptr;
}

UserDefault::UserDefault(std::string path) : path_(std::move(path)) { load(); }

void UserDefault::load() {
    if (path_.empty()) return;
    // Clears what interrupted saves left beside the store before the file itself is read.
    AtomicFile::removeStaleTemporaries(path_);
    std::string bytes;
    std::string reason;
    switch (readFile(path_, bytes, reason)) {
        case ReadResult::MISSING: return;  // first run
        case ReadResult::FAILED: break;
        case ReadResult::OK:
            // decode() leaves entries_ empty when it fails, so the path below really does start
            // empty.
            if (StoreFormat::decode(bytes, entries_, reason)) return;
            break;
    }
    std::string outcome;
    bool moved = moveAsideBrokenFile(outcome);
    writeStandardError(
        "cubetumble: store: " + path_ + " cannot be read (" + reason + ")" + outcome +
        (moved ? " and starting empty\n" : "; starting empty and leaving it untouched\n"));
}

bool UserDefault::moveAsideBrokenFile(std::string& outcome) {
    std::string aside = freeBrokenName(path_);
    // The flag outlives this call: while it is set, reload() does nothing and writeStore() tries
    // the move again before it writes.
    brokenFileInTheWay_ = !FileOps::current().renameRetrying(path_.c_str(), aside.c_str());
    outcome = brokenFileInTheWay_
                  ? " nor moved aside to " + aside + " (" + std::strerror(errno) + ")"
                  : "; moved aside to " + aside;
    return !brokenFileInTheWay_;
}

template <typename T>
T UserDefault::get(const std::string& key, T defaultValue) const {
    auto it = entries_.find(key);
    if (it == entries_.end()) return defaultValue;
    // A key stored with another type gives the default, without conversion: an int read through
    // getFloatForKey counts as absent, although hasKey() says true.
    const T* value = std::get_if<T>(&it->second);
    return value ? *value : defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
    return get<int>(key, defaultValue);
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const {
    return get<bool>(key, defaultValue);
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) const {
    return get<float>(key, defaultValue);
}

std::string UserDefault::getStringForKey(const std::string& key,
                                         const std::string& defaultValue) const {
    return get<std::string>(key, defaultValue);
}

void UserDefault::set(const std::string& key, StoreValue value) {
    // Refused here because such a key would break the line format, and one bad line makes decode()
    // reject the whole store.
    if (!StoreFormat::isValidKey(key)) {
        // Escaped, so a key holding a line break still makes one line.
        writeStandardError("cubetumble: store: key \"" + StoreFormat::escape(key) +
                           "\" refused: keys are printable ASCII without spaces\n");
        return;
    }
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        // An unchanged value is not marked unsaved, so it causes no write and does not override a
        // newer value in the file at the next merge.
        if (sameStoredValue(it->second, value)) return;
        it->second = std::move(value);
    } else {
        entries_.emplace(key, std::move(value));
    }
    unsaved_.insert(key);
}

// The parameter's type picks the variant alternative, and with it the type the key has from now
// on, even if it held another before.
void UserDefault::setIntegerForKey(const std::string& key, int value) { set(key, value); }
void UserDefault::setBoolForKey(const std::string& key, bool value) { set(key, value); }
void UserDefault::setFloatForKey(const std::string& key, float value) { set(key, value); }

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    set(key, value);
}

bool UserDefault::hasKey(const std::string& key) const { return entries_.count(key) != 0; }

bool UserDefault::flush() {
    // A read-only run reports success without writing; its changes stay in memory and remain
    // marked as unsaved.
    if (unsaved_.empty() || readOnlyRun) return true;
    std::string problem;
    bool merged = false;
    const bool written = writeStore(problem, merged);
    // Told even when the write failed, because the merge has already changed the values in memory.
    if (merged) tellListeners();
    if (!written) {
        // An unwritable folder fails every save: say it once, until a save works again.
        if (!failureReported_) {
            writeStandardError("cubetumble: store: cannot save " +
                               (path_.empty() ? "the store" : path_) + " (" + problem +
                               "); will retry at each save and say no more until one succeeds\n");
        }
        failureReported_ = true;
        // The unsaved keys are kept, so the next flush() tries them again.
        return false;
    }
    unsaved_.clear();
    failureReported_ = false;
    return true;
}

void UserDefault::reload() {
    if (path_.empty() || brokenFileInTheWay_) return;
    StoreEntries onDisk;
    // Unsaved changes survive a reload, since takeStored() lays them over what the file holds.
    if (readStored(onDisk) && takeStored(std::move(onDisk))) tellListeners();
}

bool UserDefault::readStored(StoreEntries& onDisk) const {
    std::string bytes;
    std::string reason;
    // A file that cannot be read, or is damaged since the start, has nothing to give: a
    // save goes on with this process's values, as it would with no other process.
    return readFile(path_, bytes, reason) == ReadResult::OK &&
           StoreFormat::decode(bytes, onDisk, reason);
}

// The file wins except for unsaved keys. With a=1, b=2 in memory, b unsaved, and a=5, c=7 on disk,
// the result is a=5, b=2, c=7. A saved key that is gone from the file disappears from memory too.
bool UserDefault::takeStored(StoreEntries onDisk) {
    for (const std::string& key : unsaved_) {
        auto mine = entries_.find(key);
        if (mine != entries_.end()) onDisk.insert_or_assign(key, mine->second);
    }
    const bool changed =
        onDisk.size() != entries_.size() ||
        !std::equal(onDisk.begin(), onDisk.end(), entries_.begin(),
                    [](const auto& a, const auto& b) {
                        return a.first == b.first && sameStoredValue(a.second, b.second);
                    });
    if (changed) entries_ = std::move(onDisk);
    return changed;
}

int UserDefault::addReloadListener(ReloadListener listener) {
    static int next = 1;
    listenerSlot().emplace(next, std::move(listener));
    // Numbers start at 1 and are not handed out again after a removal, so an old id cannot remove
    // a newer listener.
    return next++;
}

void UserDefault::removeReloadListener(int id) { listenerSlot().erase(id); }

void UserDefault::tellListeners() {
    // A copy: a listener may remove itself or another.
    const std::map<int, ReloadListener> walk = listenerSlot();
    for (const auto& [id, listener] : walk) {
        // Looked up in the live map, so a listener removed by an earlier one in this round is not
        // called. One added during the round waits for the next.
        if (listenerSlot().count(id)) listener();
    }
}

bool UserDefault::writeStore(std::string& problem, bool& merged) {
    if (path_.empty()) {
        problem = "no store path set; values are kept in memory only";
        return false;
    }
    if (brokenFileInTheWay_) {
        std::string outcome;
        // The move has to succeed before anything is written, since replacing the file would
        // destroy the unreadable store. Once it is moved there is nothing left to merge with.
        if (!moveAsideBrokenFile(outcome)) {
            problem = "the unreadable store there could not be moved aside" + outcome +
                      "; it is left untouched";
            return false;
        }
        writeStandardError("cubetumble: store: the unreadable " + path_ + " was kept" + outcome +
                           "\n");
    } else {
        mergeWithFile(merged);
    }
    std::string folder = FileUtils::directoryOf(path_);
    // A bare file name has no folder part, so there is nothing to create.
    if (!folder.empty() && !AtomicFile::makeFolders(folder, problem)) {
        problem = "cannot create folder " + folder + ": " + problem;
        return false;
    }
    return AtomicFile::replace(path_, StoreFormat::encode(entries_), problem);
}

void UserDefault::mergeWithFile(bool& merged) {
    StoreEntries onDisk;
    if (!readStored(onDisk)) return;
    // Passed as a copy, because the merge hook below still needs the values exactly as the file
    // had them.
    merged = takeStored(onDisk);
    // Runs after the normal merge, so a hook sees the combined values and can adjust them before
    // they are encoded.
    if (const SaveMerge& merge = saveMergeSlot()) merge(onDisk, entries_);
}

}  // namespace eng
