/*
 * Runs posted tasks on one thread: post() queues and signals wake_, run() takes the front task,
 * and idle_ releases waitIdle() once the queue is drained.
 */
#include "host/HostWorker.h"

#include <utility>

namespace qvhost {

// thread_ is declared last, so the mutex, conditions and flags exist before run() starts using
// them.
HostWorker::HostWorker() : thread_([this] { run(); }) {}

HostWorker::~HostWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void HostWorker::post(Task task) {
    if (!task) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void HostWorker::waitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return tasks_.empty() && !busy_; });
}

void HostWorker::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        if (tasks_.empty()) return;  // stopping, nothing left
        Task task = std::move(tasks_.front());
        tasks_.pop_front();
        busy_ = true;
        // Unlocked so the task may itself call post() without deadlock.
        lock.unlock();
        task();
        lock.lock();
        busy_ = false;
        if (tasks_.empty()) idle_.notify_all();
    }
}

}  // namespace qvhost
