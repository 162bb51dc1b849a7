// The persistent key-value store: int, bool and string values by key. Every set is written
// through at once (SQLite in WAL mode), so an acknowledged write survives a crash and a crash
// never leaves the store unreadable. A value stored under another type reads as the default.
// A write the file does not take (another program holds it) is kept in memory, where reads find
// it, and stored with the next write or flush().
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace qv {

class UserDefault {
public:
    // The store in the writable directory ("UserDefault.sqlite"), opened on first use.
    static UserDefault& getInstance();
    // Closes the current store and opens the file at path (tests and the headless runner).
    // An empty path reopens the default file in the writable directory on next use.
    static void resetInstance(const std::string& path = "");
    // A store of its own on the file at path, apart from the shared instance (tools, tests and
    // benchmarks that need two stores or one per process). Never null; check isOpen().
    static std::unique_ptr<UserDefault> openFile(const std::string& path);
    // The file name of the default store inside the writable directory.
    static constexpr const char* kDefaultFileName = "UserDefault.sqlite";

    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");

    void setIntegerForKey(const std::string& key, int value);
    void setBoolForKey(const std::string& key, bool value);
    void setStringForKey(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key);
    void deleteKey(const std::string& key);

    // Tries to store the values kept from failed writes; true when none is left.
    bool flush();
    // How many values wait in memory for the file to take them.
    size_t keptCount();

    enum class Type { Int, Bool, String };
    struct Entry {
        std::string key;
        Type type;
        std::string text;  // the value as text: decimal for ints, "true"/"false" for bools
    };
    // Every stored key in key order (the headless runner's state dump).
    std::vector<Entry> allEntries();

    // False when the store could not be opened; reads then give defaults and writes are dropped
    // with a log line.
    bool isOpen() const;
    // The file this store was opened on.
    const std::string& path() const;

    ~UserDefault();
    UserDefault(const UserDefault&) = delete;
    UserDefault& operator=(const UserDefault&) = delete;

private:
    explicit UserDefault(const std::string& path);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qv
