/*
 * Collects tasks under a mutex and runs them in posting order on the thread that calls drain.
 */
#include "engine/core/MainThreadQueue.h"

namespace qv {

void MainThreadQueue::post(Task task) {
    if (!task) return;
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
}

size_t MainThreadQueue::drain() {
    std::vector<Task> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Swapping the list out lets tasks run unlocked, so one may post again without deadlock.
        batch.swap(tasks_);
    }
    for (auto& t : batch) t();
    return batch.size();
}

size_t MainThreadQueue::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return tasks_.size();
}

MainThreadQueue& MainThreadQueue::shared() {
    static MainThreadQueue q;
    return q;
}

}  // namespace qv
