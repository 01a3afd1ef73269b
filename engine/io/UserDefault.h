#pragma once
// UserDefault: the persistent key-value store (scores, settings). Values live
// in memory and reach the disk only on flush(), which replaces the file
// atomically. A key holds one type at a time: setting another type replaces
// it, and a get of another type returns the caller's default.

#include <string>

#include "io/StoreFormat.h"

namespace eng {

class UserDefault {
public:
    // The store file the next instance loads and flushes to (absolute path). Call
    // before the first getInstance(), or after destroyInstance() to switch files.
    static void setStorePath(const std::string& fullFilePath);
    static const std::string& getStorePath();
    // Made on first use: loads the store file; an unreadable one is moved aside.
    static UserDefault* getInstance();
    // Drops the instance without flushing: unflushed values are lost, as in a crash.
    static void destroyInstance();

    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    float getFloatForKey(const std::string& key, float defaultValue = 0) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;

    // Keys are printable ASCII without spaces; other keys are refused with one
    // stderr line and nothing is stored.
    void setIntegerForKey(const std::string& key, int value);
    void setBoolForKey(const std::string& key, bool value);
    void setFloatForKey(const std::string& key, float value);
    void setStringForKey(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key) const;

    // Writes the store if anything changed since the last good flush. False (with one
    // stderr line) when it could not; the old file is then intact and the values
    // stay unsaved, so the next flush tries again.
    bool flush();
    // True while some value has not reached the disk.
    bool isDirty() const { return dirty_; }

private:
    explicit UserDefault(std::string path);
    void load();
    bool moveAsideBrokenFile(const std::string& reason);
    void set(const std::string& key, StoreValue value);
    template <typename T>
    T get(const std::string& key, T defaultValue) const;

    std::string path_;
    StoreEntries entries_;
    bool dirty_ = false;
    // A broken file that could not be moved aside must not be overwritten.
    bool brokenFileInTheWay_ = false;
};

}  // namespace eng
