// The host's worker in a page: there are no threads, so tasks wait for the next turn of the
// browser's event loop and run there, one at a time in the order given, after the frame that
// posted them, as the desktop's host thread answers after the call has returned.
#include "host/HostWorker.h"

#include <emscripten.h>

#include <set>
#include <utility>

namespace qvhost {

namespace {
// A turn scheduled for a worker that has gone since finds it missing here and does nothing.
std::set<HostWorker*>& liveWorkers() {
    static std::set<HostWorker*> live;
    return live;
}

void runTurn(void* arg) {
    auto* worker = static_cast<HostWorker*>(arg);
    if (liveWorkers().count(worker)) worker->waitIdle();
}
}  // namespace

HostWorker::HostWorker() { liveWorkers().insert(this); }

HostWorker::~HostWorker() {
    stopping_ = true;
    waitIdle();  // runs what is still queued
    liveWorkers().erase(this);
}

void HostWorker::post(Task task) {
    if (!task) return;
    const bool schedule = tasks_.empty() && !busy_;
    tasks_.push_back(std::move(task));
    if (schedule) emscripten_async_call(&runTurn, this, 0);
}

void HostWorker::waitIdle() {
    if (busy_) return;  // a task waiting for itself: the rest follows when it returns
    busy_ = true;
    while (!tasks_.empty()) {
        Task task = std::move(tasks_.front());
        tasks_.pop_front();
        task();
    }
    busy_ = false;
}

void HostWorker::run() { waitIdle(); }

}  // namespace qvhost
