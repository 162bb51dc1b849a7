// Collects every log line written while it lives and keeps stderr quiet meanwhile.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace qvtest {

// Routes the global log sink into a vector for as long as the object lives, so a test can search
// what was logged. A mutex guards the vector, since lines may be written from other threads. The
// sink holds this object's address, which is why copying is deleted.
class LogCapture {
public:
    LogCapture() {
        qv::log::setQuiet(true);
        qv::log::setSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex_);
            lines_.push_back(line);
        });
    }
    ~LogCapture() {
        // The sink goes first, so that no later line is sent to members about to be destroyed.
        qv::log::setSink({});
        qv::log::setQuiet(false);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Returns a copy, so the caller can walk it without the lock while logging goes on.
    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }
    // True when some line contains text.
    bool contains(const std::string& text) const {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& l : lines_)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace qvtest
