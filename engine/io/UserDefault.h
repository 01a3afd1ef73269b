#pragma once
// UserDefault: the persistent key-value store (scores, settings). Values live
// in memory and reach the disk only on flush(), which replaces the file
// atomically. A key holds one type at a time: setting another type replaces
// it, and a get of another type returns the caller's default.
//
// Another process (a second window, another tab of the page) may save the same
// file. A flush therefore writes only the keys set here since the last flush, over
// what the file holds at that moment; reload() takes the file's values for every
// other key, and tells the listeners when any value changed.

#include <functional>
#include <set>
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
    // A run that plays without saving (another run holds the data folder): every flush
    // keeps the values in memory, writes nothing and reports success.
    static void setReadOnly(bool readOnly);
    static bool isReadOnly();
    // Run before each write with what the file holds at that moment (read again): the
    // values to write may take from it what must never go back, such as a best score
    // another run saved since this one read the store. Empty for none.
    using SaveMerge = std::function<void(const StoreEntries& onDisk, StoreEntries& toWrite)>;
    static void setSaveMerge(SaveMerge merge);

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

    // Writes the store if anything changed since the last good flush: the keys set
    // since then over a fresh read of the file. False when it could not: the file then
    // holds the old values whole (the new ones only when the folder sync after the
    // rename failed), the values count as unsaved and the next flush tries again. The
    // first failure of a run of failures prints one stderr line; the rest of the run
    // print nothing, and a flush that succeeds ends the run.
    bool flush();
    // True while some value has not reached the disk.
    bool isDirty() const { return !unsaved_.empty(); }

    // Reads the file again: its values replace those of every key not set here since
    // the last flush. A missing, unreadable or damaged file changes nothing. The listeners hear
    // of it when a value changed (after a flush too, when the file held another
    // process's values).
    void reload();
    // Listeners belong to the process, not to an instance: they stay through
    // destroyInstance(). Returns the id that removes the listener.
    using ReloadListener = std::function<void()>;
    static int addReloadListener(ReloadListener listener);
    static void removeReloadListener(int id);

private:
    explicit UserDefault(std::string path);
    void load();
    // Renames the unreadable store out of the way; outcome tells where it went or why not.
    bool moveAsideBrokenFile(std::string& outcome);
    // One attempt to put the values on disk; false with the problem when it failed.
    // Sets merged when the fresh read brought other values in.
    bool writeStore(std::string& problem, bool& merged);
    // The file as it is now; false when it is missing, unreadable or damaged.
    bool readStored(StoreEntries& onDisk) const;
    // Takes the file's values for every key not set here since the last flush; true when
    // that changed a value.
    bool takeStored(StoreEntries onDisk);
    // Before a write: takes the file's values as takeStored does (merged tells whether that
    // changed one), then lets the save merge take from it (see setSaveMerge).
    void mergeWithFile(bool& merged);
    static void tellListeners();
    void set(const std::string& key, StoreValue value);
    template <typename T>
    T get(const std::string& key, T defaultValue) const;

    std::string path_;
    StoreEntries entries_;
    // Keys set to a new value since the last good flush.
    std::set<std::string> unsaved_;
    // A broken file that could not be moved aside must not be overwritten.
    bool brokenFileInTheWay_ = false;
    // The current run of failed flushes has been reported.
    bool failureReported_ = false;
};

}  // namespace eng
