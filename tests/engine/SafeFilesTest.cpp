// The one writer and the one checked reader every file of the game goes through:
// whatever is planted where the game writes (a link, a pipe, a device, a folder) is
// left as it is with one reason, files are the player's alone unless the player made
// them otherwise, and nothing read is larger than its kind may be or waits on a pipe.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "TestDriver.h"
#include "io/AtomicFile.h"
#include "io/CheckedFile.h"

namespace {

namespace fs = std::filesystem;
using eng::AtomicFile;
using eng::CheckedFile;
using eng::CheckedRead;

// A file that cannot be opened reads as an empty string, so a comparison with known bytes fails
// instead of throwing. A link is followed to what it points at.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Uses lstat, so a link would give its own mode and not its target's. If nothing is there, the
// zeroed struct makes the answer 0, which matches no mode expected here.
mode_t modeOf(const std::string& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    // The mask drops the file type bits that share st_mode and keeps the permissions with the
    // set-id and sticky bits: a regular file's 0100600 becomes 0600.
    return info.st_mode & 07777;
}

// Gives a test its own folder with a bystander file of known bytes in it. Nothing exists at path_
// at the start, so a test decides what stands there.
class SafeFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = testsupport::makeTempDir("safe-files");
        path_ = dir_ + "/saved";
        target_ = dir_ + "/someone-elses";
        writeFile(target_, "not the game's");
    }
    void TearDown() override { testsupport::removeTree(dir_); }
    std::string dir_, path_, target_;
};

struct Planted {
    // Shown by SCOPED_TRACE, so a failure in the shared loop tells which case it came from.
    const char* name;
    std::function<void(const std::string& path, const std::string& target)> plant;
    const char* reason;  // in the error
};

TEST_F(SafeFilesTest, WhatIsPlantedAtThePathIsLeftAsItIsWithOneReason) {
    const Planted cases[] = {
        {"a link to a file",
         [](const std::string& path, const std::string& target) {
             fs::create_symlink(target, path);
         },
         "a link"},
        {"a link to nowhere",
         [](const std::string& path, const std::string&) {
             // A dangling link is still an entry in the folder, though a check that follows links
             // would say nothing is there.
             fs::create_symlink("/nonexistent/place", path);
         },
         "a link"},
        {"a pipe",
         [](const std::string& path, const std::string&) { ::mkfifo(path.c_str(), 0600); },
         "a pipe"},
        {"a folder",
         [](const std::string& path, const std::string&) { fs::create_directory(path); },
         "a folder"},
    };
    for (const Planted& c : cases) {
        SCOPED_TRACE(c.name);
        c.plant(path_, target_);
        // Asks about the entry itself. Following links would report the dangling one as not found
        // and the other as a regular file, and the comparison after the refusal would prove
        // nothing.
        const fs::file_status before = fs::symlink_status(path_);
        std::string error;
        EXPECT_FALSE(AtomicFile::replace(path_, "the game's bytes", error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // The player must be able to tell from the message which file to move away.
        EXPECT_NE(error.find(path_), std::string::npos) << error;
        EXPECT_EQ(fs::symlink_status(path_).type(), before.type());
        // In the first case the planted link leads here, so a write that followed it would show as
        // changed bytes.
        EXPECT_EQ(readFile(target_), "not the game's");
        EXPECT_FALSE(testsupport::temporaryLeftBeside(path_));
        // Empties the path for the next case, which plants at the same place. A link is removed
        // itself; its target stays.
        fs::remove_all(path_);
    }
}

TEST_F(SafeFilesTest, LinksPlantedAtTemporaryNamesAreNeverWrittenThrough) {
    // The names a writer of fixed temporary names would use, each a link to the target.
    for (const char* suffix : {".tmp", ".partial", ".tmp-0-0", ".new"})
        fs::create_symlink(target_, path_ + suffix);
    std::string error;
    // The planted links must not stop the save either: it has to find a temporary name of its own.
    ASSERT_TRUE(AtomicFile::replace(path_, "the game's bytes", error)) << error;
    EXPECT_EQ(readFile(path_), "the game's bytes");
    // Checked without following links, since a path_ that was a link to a regular file would read
    // back just as well.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path_)));
    EXPECT_EQ(readFile(target_), "not the game's");
    for (const char* suffix : {".tmp", ".partial", ".tmp-0-0", ".new"})
        EXPECT_TRUE(fs::is_symlink(path_ + suffix)) << suffix;
}

TEST_F(SafeFilesTest, FilesAreThePlayersAloneAndKeepTheModeThePlayerGaveThem) {
    const std::string folder = dir_ + "/made/by/the/game";
    std::string error;
    // Three levels are missing below dir_. The first and the last are checked, so an outer folder
    // cannot be left with wider permissions than the innermost.
    ASSERT_TRUE(AtomicFile::makeFolders(folder, error)) << error;
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(dir_ + "/made"), 0700u);

    const std::string file = folder + "/store";
    ASSERT_TRUE(AtomicFile::replace(file, "first", error)) << error;
    EXPECT_EQ(modeOf(file), 0600u);
    // The player shares it (0640) or locks it further (0400): each save keeps that.
    for (mode_t chosen : {0640u, 0400u, 0664u}) {
        ::chmod(file.c_str(), chosen);
        // With 0400 an ordinary owner cannot open the old file for writing, so the save must not
        // depend on that, and the read-only mode must still be there afterwards.
        ASSERT_TRUE(AtomicFile::replace(file, "again", error)) << error;
        EXPECT_EQ(modeOf(file), chosen);
    }
    // A folder that was there keeps its own mode.
    fs::permissions(dir_, fs::perms(0755));
    // Nothing has to be made here, which counts as success and not as an error.
    ASSERT_TRUE(AtomicFile::makeFolders(dir_, error)) << error;
    EXPECT_EQ(modeOf(dir_), 0755u);
}

TEST_F(SafeFilesTest, ADeadRunsTemporaryIsClearedAndALiveOnesIsNot) {
    // A pid no process can have, and this process's parent (alive while the test runs).
    const std::string dead = path_ + ".tmp-2147483646-0";
    const std::string live = path_ + ".tmp-" + std::to_string(::getppid()) + "-0";
    writeFile(dead, "half");
    writeFile(live, "half");
    // path_ itself does not exist here, so the temporaries have to be found from its name alone.
    // The number after ".tmp-" is the pid that decides between the two.
    AtomicFile::removeStaleTemporaries(path_);
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(live));
}

struct ReadCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    CheckedRead outcome;
    const char* reason;
};

TEST_F(SafeFilesTest, ReadsTakeRegularFilesWithinTheirLimitAndNeverWait) {
    // The limit is inclusive: 64 bytes are read, 65 are refused.
    constexpr std::size_t kLimit = 64;
    const ReadCase cases[] = {
        {"a small file", [](const std::string& p) { writeFile(p, "hello"); }, CheckedRead::OK, ""},
        {"exactly the limit", [](const std::string& p) { writeFile(p, std::string(kLimit, 'x')); },
         CheckedRead::OK, ""},
        {"one byte over", [](const std::string& p) { writeFile(p, std::string(kLimit + 1, 'x')); },
         CheckedRead::REFUSED, "more than the 64 bytes"},
        {"nothing there", [](const std::string&) {}, CheckedRead::MISSING, ""},
        {"a pipe with no writer", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); },
         CheckedRead::REFUSED, "not a regular file"},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }, CheckedRead::REFUSED,
         ""},
        {"a device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
         CheckedRead::REFUSED, "not a regular file"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(path_);
        std::string bytes = "untouched", reason;
        // A device such as /dev/zero never reaches its end, and a pipe without a writer would
        // block a plain open, so these two cases would hang here if the kind of file were not
        // settled before reading.
        EXPECT_EQ(CheckedFile::read(path_, kLimit, bytes, reason), c.outcome);
        // The check without the bytes must agree with the read on the same file, or a caller
        // asking first would be misled.
        EXPECT_EQ(CheckedFile::check(path_, kLimit, reason), c.outcome);
        // The buffer changes only on OK; after a refusal or a missing file the caller still has
        // what it held before.
        EXPECT_EQ(bytes, c.outcome == CheckedRead::OK ? readFile(path_) : "untouched");
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        fs::remove_all(path_);
    }
}

}  // namespace
