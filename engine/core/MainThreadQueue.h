// Functions handed over from other threads (the host's callbacks, HTTP completions) wait here
// until the scheduler runs them at the start of the next frame on the main thread.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace qv {

class MainThreadQueue {
public:
    using Task = std::function<void()>;

    // Any thread.
    void post(Task task);
    // Main thread: runs everything queued before the call; tasks posted meanwhile wait a frame.
    size_t drain();
    size_t pending() const;

    // The process-wide queue the scheduler drains.
    static MainThreadQueue& shared();

private:
    mutable std::mutex mutex_;
    std::vector<Task> tasks_;
};

}  // namespace qv
