// One game at a time on a data directory: an exclusive lock (flock) on a lock file inside it,
// held from the session's start to its close. Two games on one store would both count the same
// win and overwrite each other's path files. The lock goes with the process, so a killed game
// never leaves its directory locked.
#pragma once

#include <string>

namespace runner {

class DataDirLock {
public:
    static constexpr const char* kFileName = "quorvel.lock";

    DataDirLock() = default;
    ~DataDirLock() { release(); }
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    // Takes the lock on dir (which exists); false with a message when another game holds it or
    // the lock file cannot be opened.
    bool acquire(const std::string& dir, std::string& error);
    void release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace runner
