// The store under failing system calls: whichever call of a save or a load fails,
// once or from then on, the last saved values stay on disk whole, the failure is
// reported (once per run of failures) and the next save with the fault gone works.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "TestDriver.h"
#include "io/FileOps.h"
#include "io/StoreFormat.h"
#include "io/UserDefault.h"

namespace fs = std::filesystem;
using eng::StoreEntries;
using eng::UserDefault;

namespace {

enum class Op { OPEN, READ, WRITE, FSYNC, CLOSE, RENAME, UNLINK };

const char* opName(Op op) {
    static const char* const names[] = {"open",  "read",   "write", "fsync",
                                        "close", "rename", "unlink"};
    return names[static_cast<int>(op)];
}

// The real calls, except that the chosen one fails as the system would fail it.
class FaultyFileOps : public eng::FileOps {
public:
    struct Fault {
        int at = 0;  // the call to fail, counting from 1; 0 for none
        int error = EIO;
        bool persistent = false;  // every call from `at` on fails too
        std::optional<Op> only;   // count and fail only calls of this kind
    };

    void set(const Fault& fault) {
        fault_ = fault;
        calls_ = 0;
        hits_ = 0;
        renamed_ = false;
        trace_.clear();
    }
    void clear() { set({}); }
    int calls() const { return calls_; }
    int hits() const { return hits_; }
    // Whether a rename went through since set().
    bool renamed() const { return renamed_; }
    // The calls made since set(), a failed one marked with '!'.
    const std::string& trace() const { return trace_; }
    // Each write takes at most this many bytes; 0 makes writes take nothing.
    std::size_t writeLimit = SIZE_MAX;

    int open(const char* path, int flags, mode_t mode) override {
        return fails(Op::OPEN) ? -1 : FileOps::open(path, flags, mode);
    }
    ssize_t read(int fd, void* buffer, std::size_t size) override {
        return fails(Op::READ) ? -1 : FileOps::read(fd, buffer, size);
    }
    ssize_t write(int fd, const void* bytes, std::size_t size) override {
        if (fails(Op::WRITE)) return -1;
        if (writeLimit == 0) return 0;
        return FileOps::write(fd, bytes, std::min(size, writeLimit));
    }
    int fsync(int fd) override { return fails(Op::FSYNC) ? -1 : FileOps::fsync(fd); }
    int close(int fd) override {
        // A failed close still releases the descriptor, as on Linux.
        bool fail = fails(Op::CLOSE);
        int result = FileOps::close(fd);
        if (!fail) return result;
        errno = fault_.error;
        return -1;
    }
    int rename(const char* from, const char* to) override {
        if (fails(Op::RENAME)) return -1;
        int result = FileOps::rename(from, to);
        renamed_ = renamed_ || result == 0;
        return result;
    }
    int unlink(const char* path) override { return fails(Op::UNLINK) ? -1 : FileOps::unlink(path); }

private:
    bool fails(Op op) {
        if (fault_.only && *fault_.only != op) return false;
        ++calls_;
        bool fail =
            fault_.at > 0 && (calls_ == fault_.at || (fault_.persistent && calls_ > fault_.at));
        trace_ += std::string(trace_.empty() ? "" : " ") + opName(op) + (fail ? "!" : "");
        if (fail) {
            ++hits_;
            errno = fault_.error;
        }
        return fail;
    }

    Fault fault_;
    int calls_ = 0;
    int hits_ = 0;
    bool renamed_ = false;
    std::string trace_;
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

long lineCount(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

const StoreEntries kOld = {{"score", 1}, {"level", std::string("old")}};
// Big enough that a short write leaves most of it still to write.
const StoreEntries kNew = {{"score", 2}, {"level", std::string(20000, 'n')}, {"added", true}};

// A store with the old values flushed and the new ones set but not yet flushed.
class StoreFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/store-fault-XXXXXX";
        dir_ = mkdtemp(pattern);
        path_ = dir_ / "cubetumble.store";
        UserDefault::setStorePath(path_.string());
        eng::FileOps::install(&ops_);
    }
    void TearDown() override {
        eng::FileOps::install(nullptr);
        UserDefault::destroyInstance();
        UserDefault::setStorePath("");
        fs::remove_all(dir_);
    }

    static UserDefault* store() { return UserDefault::getInstance(); }
    static void setAll(const StoreEntries& entries) {
        for (const auto& [key, value] : entries) {
            if (auto i = std::get_if<int>(&value)) store()->setIntegerForKey(key, *i);
            if (auto b = std::get_if<bool>(&value)) store()->setBoolForKey(key, *b);
            if (auto s = std::get_if<std::string>(&value)) store()->setStringForKey(key, *s);
        }
    }
    // The old values saved by a fresh instance, the new ones waiting for the next flush.
    void startWithOldStore() {
        ops_.clear();
        UserDefault::destroyInstance();
        for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
        setAll(kOld);
        ASSERT_TRUE(store()->flush());
        setAll(kNew);
    }
    // What a reader finds in the store file; nullopt when it does not parse.
    std::optional<StoreEntries> onDisk() const {
        StoreEntries entries;
        std::string reason;
        if (!eng::StoreFormat::decode(readFile(path_), entries, reason)) return std::nullopt;
        return entries;
    }
    bool tempLeft() const { return testsupport::temporaryLeftBeside(path_.string()); }
    // Files in the folder, the store itself or a copy kept aside, that hold bytes.
    int copiesOf(const std::string& bytes) const {
        int copies = 0;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            if (entry.is_regular_file() && readFile(entry.path()) == bytes) ++copies;
        }
        return copies;
    }
    // Flushes with stderr captured.
    bool flushQuietly(std::string& err) {
        testing::internal::CaptureStderr();
        bool flushed = store()->flush();
        err = testing::internal::GetCapturedStderr();
        return flushed;
    }

    FaultyFileOps ops_;
    fs::path dir_;
    fs::path path_;
};

// Far more calls than a save or a load makes: a loop reaching it never ends by itself.
constexpr int kCallLimit = 64;

struct SaveFault {
    const char* name;
    int error;
    bool persistent;
};

void PrintTo(const SaveFault& fault, std::ostream* out) { *out << fault.name; }

class StoreSaveFault : public StoreFaultTest, public ::testing::WithParamInterface<SaveFault> {};

TEST_P(StoreSaveFault, EveryFailingCallKeepsAWholeStoreAndTheNextSaveWorks) {
    const SaveFault& fault = GetParam();
    int n = 1;
    for (; n < kCallLimit; ++n) {
        startWithOldStore();
        ops_.set({n, fault.error, fault.persistent, std::nullopt});
        std::string err;
        bool flushed = flushQuietly(err);
        const bool hit = ops_.hits() > 0;
        const bool renamed = ops_.renamed();
        const std::string trace = ops_.trace();
        SCOPED_TRACE("failing call " + std::to_string(n) + ": " + trace);
        ops_.clear();
        if (!hit) {
            EXPECT_TRUE(flushed);
            EXPECT_EQ(onDisk(), kNew);
            break;
        }
        // A save first reads the file for what another process saved: a read that fails
        // once leaves nothing to take, and the save goes on with this process's values.
        const std::size_t failed = trace.find('!');
        if (!fault.persistent && failed <= trace.find("close") + std::strlen("close")) {
            EXPECT_TRUE(flushed) << err;
            EXPECT_EQ(onDisk(), kNew);
            continue;
        }

        EXPECT_FALSE(flushed);
        EXPECT_EQ(lineCount(err), 1) << err;
        EXPECT_NE(err.find(path_.string()), std::string::npos) << err;
        EXPECT_NE(err.find(std::strerror(fault.error)), std::string::npos) << err;
        EXPECT_TRUE(store()->isDirty());
        // Only a rename that went through (the folder sync failed after it) shows the new values.
        EXPECT_EQ(onDisk(), renamed ? kNew : kOld);
        // With every later call failing, the clean-up fails too; the next save overwrites it.
        if (!fault.persistent) {
            EXPECT_FALSE(tempLeft());
        }

        EXPECT_TRUE(flushQuietly(err)) << err;
        EXPECT_EQ(onDisk(), kNew);
        EXPECT_FALSE(tempLeft());
    }
    // Read the file, create, write, sync, close, open the folder, rename, sync it, close it.
    EXPECT_GE(n, 13) << "a save makes at least twelve calls";
    EXPECT_LT(n, kCallLimit);
}

const SaveFault kSaveFaults[] = {
    {"each call fails once", EIO, false},
    {"disk full from each call on", ENOSPC, true},
    {"read only from each call on", EROFS, true},
};

INSTANTIATE_TEST_SUITE_P(Faults, StoreSaveFault, ::testing::ValuesIn(kSaveFaults),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// The real calls, logged: "mkdir <path>" and "fsync <path>" for every folder synced.
class FolderLog : public eng::FileOps {
public:
    int mkdir(const char* path, mode_t mode) override {
        log.push_back(std::string("mkdir ") + path);
        return FileOps::mkdir(path, mode);
    }
    int open(const char* path, int flags, mode_t mode) override {
        int fd = FileOps::open(path, flags, mode);
        if (fd >= 0 && (flags & O_DIRECTORY)) folders[fd] = fs::canonical(path).string();
        return fd;
    }
    int fsync(int fd) override {
        if (folders.count(fd)) log.push_back("fsync " + folders[fd]);
        return FileOps::fsync(fd);
    }
    int close(int fd) override {
        folders.erase(fd);
        return FileOps::close(fd);
    }
    std::size_t indexOf(const std::string& entry) const {
        return static_cast<std::size_t>(std::find(log.begin(), log.end(), entry) - log.begin());
    }

    std::vector<std::string> log;
    std::map<int, std::string> folders;
};

TEST_F(StoreFaultTest, EachFolderTheStoreMakesIsSyncedIntoItsParent) {
    FolderLog ops;
    eng::FileOps::install(&ops);
    const fs::path outer = fs::canonical(dir_) / "outer";
    const fs::path inner = outer / "inner";
    UserDefault::setStorePath((inner / "cubetumble.store").string());
    store()->setIntegerForKey("score", 3);
    ASSERT_TRUE(store()->flush());
    ASSERT_TRUE(fs::is_directory(inner));

    const std::string top = fs::canonical(dir_).string();
    const std::vector<std::string> steps = {"mkdir " + outer.string(), "fsync " + top,
                                            "mkdir " + inner.string(), "fsync " + outer.string(),
                                            "fsync " + inner.string()};
    std::size_t last = 0;
    for (const std::string& step : steps) {
        const std::size_t at = ops.indexOf(step);
        ASSERT_LT(at, ops.log.size()) << step << " missing";
        EXPECT_GE(at, last) << step << " out of order";
        last = at;
    }

    ops.log.clear();
    store()->setIntegerForKey("score", 4);
    ASSERT_TRUE(store()->flush());
    EXPECT_EQ(ops.log, (std::vector<std::string>{"fsync " + inner.string()}))
        << "folders already there are left as they are";
}

TEST_F(StoreFaultTest, InterruptedCallsAreRepeatedAndTheSaveAndLoadWork) {
    for (int n = 1; n < kCallLimit; ++n) {
        startWithOldStore();
        ops_.set({n, EINTR, false, std::nullopt});
        std::string err;
        EXPECT_TRUE(flushQuietly(err)) << ops_.trace() << ": " << err;
        const bool hit = ops_.hits() > 0;
        EXPECT_EQ(onDisk(), kNew) << ops_.trace();
        EXPECT_FALSE(tempLeft());
        if (!hit) break;
    }
    for (int n = 1; n < kCallLimit; ++n) {
        UserDefault::destroyInstance();
        ops_.set({n, EINTR, false, std::nullopt});
        testing::internal::CaptureStderr();
        bool hasNew = store()->getIntegerForKey("score") == 2 && store()->hasKey("added");
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(hasNew) << ops_.trace() << ": " << err;
        if (ops_.hits() == 0) break;
    }
}

TEST_F(StoreFaultTest, ShortWritesAreContinuedAndWritesOfNothingFail) {
    startWithOldStore();
    ops_.writeLimit = 3;
    std::string err;
    EXPECT_TRUE(flushQuietly(err)) << err;
    EXPECT_EQ(onDisk(), kNew);

    startWithOldStore();
    ops_.writeLimit = 0;
    EXPECT_FALSE(flushQuietly(err));
    EXPECT_EQ(lineCount(err), 1) << err;
    EXPECT_NE(err.find(std::strerror(ENOSPC)), std::string::npos) << err;
    EXPECT_EQ(onDisk(), kOld);
    EXPECT_FALSE(tempLeft());
    ops_.writeLimit = SIZE_MAX;
    EXPECT_TRUE(flushQuietly(err));
    EXPECT_EQ(onDisk(), kNew);
}

// A load that fails never leaves the saved file where the next save would write over
// it unread: the values are loaded, or the file is kept aside (or refused to be written over).
TEST_F(StoreFaultTest, EveryFailingCallOfALoadKeepsTheSavedValues) {
    for (bool persistent : {false, true}) {
        int n = 1;
        for (; n < kCallLimit; ++n) {
            startWithOldStore();
            UserDefault::destroyInstance();
            const std::string saved = readFile(path_);
            ops_.set({n, EIO, persistent, std::nullopt});
            testing::internal::CaptureStderr();
            const bool loaded = store()->getIntegerForKey("score") == 1;
            std::string err = testing::internal::GetCapturedStderr();
            const bool hit = ops_.hits() > 0;
            SCOPED_TRACE(std::string(persistent ? "from" : "only") + " call " + std::to_string(n) +
                         ": " + ops_.trace());
            ops_.clear();
            if (!hit) {
                EXPECT_TRUE(loaded);
                break;
            }
            EXPECT_EQ(copiesOf(saved), 1);
            if (!loaded) {
                EXPECT_EQ(lineCount(err), 1) << err;
            }

            store()->setBoolForKey("after", true);
            EXPECT_TRUE(flushQuietly(err)) << err;
            EXPECT_EQ(copiesOf(saved), loaded ? 0 : 1) << "the values read, or a copy kept";
            StoreEntries expected = loaded ? kOld : StoreEntries{};
            expected["after"] = true;
            EXPECT_EQ(onDisk(), expected);
        }
        EXPECT_GE(n, 4) << "open, read, read to the end, close";
        EXPECT_LT(n, kCallLimit);
    }
}

TEST_F(StoreFaultTest, AnUnreadableStoreThatCannotBeMovedAsideIsNeverWrittenOver) {
    const std::string damaged = "engine-store 1\ni score 99\nend 1 00000000\n";
    std::ofstream(path_, std::ios::binary) << damaged;
    ops_.set({1, EACCES, true, Op::RENAME});
    testing::internal::CaptureStderr();
    store()->setIntegerForKey("score", 5);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(lineCount(err), 1) << err;
    EXPECT_NE(err.find("untouched"), std::string::npos) << err;

    for (int attempt = 0; attempt < 3; ++attempt) {
        EXPECT_FALSE(flushQuietly(err));
        EXPECT_EQ(lineCount(err), attempt == 0 ? 1 : 0) << err;
        EXPECT_EQ(readFile(path_), damaged);
    }
    EXPECT_EQ(ops_.calls(), 4) << "each save tries to move it aside again";

    ops_.clear();
    EXPECT_TRUE(flushQuietly(err));
    EXPECT_EQ(copiesOf(damaged), 1) << "kept aside";
    EXPECT_EQ(onDisk(), (StoreEntries{{"score", 5}}));
}

TEST_F(StoreFaultTest, ARunOfFailedSavesIsReportedOnceAndEachSaveStillTries) {
    startWithOldStore();
    std::string err;
    std::string all;
    ops_.set({1, EACCES, true, Op::OPEN});
    for (int attempt = 1; attempt <= 3; ++attempt) {
        EXPECT_FALSE(flushQuietly(err));
        all += err;
        // Each flush opens the store to read it, then its temporary to write.
        EXPECT_EQ(ops_.calls(), 2 * attempt) << "every flush tries again";
    }
    EXPECT_EQ(lineCount(all), 1) << all;

    ops_.clear();
    EXPECT_TRUE(flushQuietly(err));
    EXPECT_EQ(err, "");

    // A new run of failures, after a save that worked, is reported again.
    ops_.set({1, EACCES, true, Op::OPEN});
    store()->setIntegerForKey("score", 3);
    EXPECT_FALSE(flushQuietly(err));
    EXPECT_EQ(lineCount(err), 1) << err;
    EXPECT_FALSE(flushQuietly(err));
    EXPECT_EQ(err, "");
}

}  // namespace
