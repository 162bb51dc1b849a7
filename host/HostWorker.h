// The desktop host's own thread. The game's calls into the host return at once; whatever the
// host does later (answering through the native entry points, writing the analytics log,
// launching the web browser) runs here, one task at a time in the order given, as a phone's
// host answers from threads of its own.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace qvhost {

class HostWorker {
public:
    using Task = std::function<void()>;

    HostWorker();
    // Runs what is still queued, then stops.
    ~HostWorker();
    HostWorker(const HostWorker&) = delete;
    HostWorker& operator=(const HostWorker&) = delete;

    // Any thread.
    void post(Task task);
    // Blocks until every task posted before the call has run.
    void waitIdle();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Task> tasks_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace qvhost
