// The persistent key-value store: int, bool and string values by key. Every set is written
// through at once (SQLite in WAL mode), so an acknowledged write survives a crash and a crash
// never leaves the store unreadable. A value stored under another type reads as the default,
// said once in the log. Sets that belong together go in one Batch: one transaction.
// A write the file does not take (another program holds it) is kept in memory, where reads find
// it, and stored with the next write or flush().
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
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

    enum class Type { Int, Bool, String };

    // A value stored under another type, or an integer past the int range, reads as the default
    // with one log line naming the key, the value found and the value used.
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");

    void setIntegerForKey(const std::string& key, int value);
    void setBoolForKey(const std::string& key, bool value);
    void setStringForKey(const std::string& key, const std::string& value);

    // For readers that check a value's range: true the first time a wrong value of key is told
    // since the key was last written, so a value read on every frame is logged once.
    bool firstReportOf(const std::string& key);

    bool hasKey(const std::string& key);
    // The type the key is stored with; nothing when it is not stored.
    std::optional<Type> typeOfKey(const std::string& key);
    void deleteKey(const std::string& key);

    // The sets made while a Batch lives reach the file together, in one transaction, when the
    // outermost Batch of that store ends: a crash stores all of them or none. Reads see them at
    // once. A Batch made while another lives joins it.
    class Batch {
    public:
        explicit Batch(UserDefault& store = UserDefault::getInstance());
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        UserDefault& store_;
    };

    // Called after every statement that writes the file (a begin, a set, a delete, a commit),
    // in every store; empty for none. A hook that throws ends the store's session right there,
    // as a killed process would: what was not committed is gone, the store is closed and the
    // exception goes on to the caller. Crash tests count statements with it.
    static void setStatementHook(std::function<void()> hook);

    // Tries to store the values kept from failed writes; true when none is left.
    bool flush();
    // How many values wait in memory for the file to take them.
    size_t keptCount();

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
