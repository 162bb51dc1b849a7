/*
 * Drives two ordered lists, per-frame callbacks and timers, by walking both once per update call.
 * Each list has a per-target index sharing the same entries: the list gives the running order, the
 * index serves lookup and cancellation. Cancelling drops an entry from its index at once but only
 * flags it for the list, whose slot must stay put while update walks by position. Pausing lives in
 * a separate set keyed by target, so it covers both kinds of callback.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"

namespace qv {
namespace {
// Accumulated float frame times land a hair short of round intervals; this much counts as there.
constexpr double kEpsilon = 1e-6;
// A timer far behind (tiny interval, huge frame) fires at most this often per frame.
constexpr unsigned kMaxCatchUp = 10000;

// NaN, infinity and negative values become 0, so elapsed time can neither run backwards nor get
// stuck on a non-finite number.
double sane(float v) { return std::isfinite(v) && v > 0.f ? static_cast<double>(v) : 0.0; }
}  // namespace

// Counts runs in executed, so a timer is finished once executed exceeds repeat: repeat 2 means
// three runs. elapsed holds time not yet spent on a run, and useDelay stays true only until the
// initial delay has passed.
struct Scheduler::Timer {
    const void* target = nullptr;
    std::string key;
    Callback callback;
    double interval = 0.0;
    double delay = 0.0;
    unsigned repeat = 0;
    unsigned executed = 0;
    double elapsed = 0.0;
    bool useDelay = false;
    bool cancelled = false;
    uint64_t addedIn = 0;
};

struct Scheduler::UpdateEntry {
    const void* target = nullptr;
    int priority = 0;
    Callback callback;
    bool cancelled = false;
    uint64_t addedIn = 0;
};

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    if (!callback) {
        QV_LOG("Scheduler::schedule: no callback for key '%s'", key.c_str());
        return;
    }
    if (key.empty()) {
        QV_LOG("Scheduler::schedule: a timer needs a key");
        return;
    }
    // Replacing keeps each key unique within its target, which is why unschedule can stop at the
    // first match. The replacement goes to the back of the running order.
    unschedule(key, target);
    auto t = std::make_shared<Timer>();
    t->target = target;
    t->key = key;
    t->callback = std::move(callback);
    t->interval = sane(interval);
    t->delay = sane(delay);
    t->repeat = repeat;
    t->useDelay = t->delay > 0.0;
    // Passes count from 1, so the stamp 0 never equals a running pass and the timer is eligible in
    // the very next update.
    t->addedIn = updating_ ? pass_ : 0;
    timers_.push_back(t);
    timersByTarget_[target].push_back(std::move(t));
    // Passing false does not resume a target that is already paused; the new timer then waits with
    // the rest.
    if (paused) paused_.insert(target);
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    auto it = timersByTarget_.find(target);
    if (it == timersByTarget_.end()) return;
    auto& list = it->second;
    for (auto t = list.begin(); t != list.end(); ++t) {
        if ((*t)->key != key) continue;
        (*t)->cancelled = true;
        ++cancelled_;
        list.erase(t);
        break;
    }
    if (list.empty()) timersByTarget_.erase(it);
    // Outside update the list is swept only when over 32 entries are flagged and they outnumber
    // half the timers, so a sweep's cost is spread over many cancellations. With 40 flagged of 70,
    // 80 > 70 triggers it.
    if (!updating_ && cancelled_ > 32 && cancelled_ * 2 > timers_.size()) compact();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    auto it = timersByTarget_.find(target);
    if (it == timersByTarget_.end()) return false;
    return std::any_of(it->second.begin(), it->second.end(), [&](const auto& t) { return t->key == key; });
}

void Scheduler::scheduleUpdate(const void* target, int priority, Callback callback, bool paused) {
    if (!callback) {
        QV_LOG("Scheduler::scheduleUpdate: no callback");
        return;
    }
    unscheduleUpdate(target);
    auto u = std::make_shared<UpdateEntry>();
    u->target = target;
    u->priority = priority;
    u->callback = std::move(callback);
    u->addedIn = updating_ ? pass_ : 0;
    // upper_bound lands after entries of equal priority: adding priority 0 to 0, 0, 5 inserts at
    // index 2, which keeps ties in scheduling order.
    auto pos = std::upper_bound(updates_.begin(), updates_.end(), priority,
                                [](int p, const auto& e) { return p < e->priority; });
    updates_.insert(pos, u);
    updateByTarget_[target] = std::move(u);
    if (paused) paused_.insert(target);
}

void Scheduler::unscheduleUpdate(const void* target) {
    auto it = updateByTarget_.find(target);
    if (it == updateByTarget_.end()) return;
    it->second->cancelled = true;
    updateByTarget_.erase(it);
    if (updating_) {
        // The running loop may be standing on this list, so only the flag is set and the sweep at
        // the end of update removes the entry.
        ++cancelled_;
    } else {
        updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](const auto& e) { return e->cancelled; }),
                       updates_.end());
    }
}

bool Scheduler::isUpdateScheduled(const void* target) const { return updateByTarget_.count(target) != 0; }

void Scheduler::unscheduleAllForTarget(const void* target) {
    auto it = timersByTarget_.find(target);
    if (it != timersByTarget_.end()) {
        for (auto& t : it->second) {
            t->cancelled = true;
            ++cancelled_;
        }
        timersByTarget_.erase(it);
    }
    unscheduleUpdate(target);
    // Forgetting the pause matters because targets are bare addresses: a later object at the same
    // address would otherwise start out paused.
    paused_.erase(target);
    if (!updating_ && cancelled_ > 32 && cancelled_ * 2 > timers_.size()) compact();
}

void Scheduler::unscheduleAll() {
    for (auto& t : timers_) t->cancelled = true;
    for (auto& u : updates_) u->cancelled = true;
    cancelled_ = timers_.size();
    timersByTarget_.clear();
    updateByTarget_.clear();
    paused_.clear();
    if (!updating_) compact();
}

void Scheduler::pauseTarget(const void* target) { paused_.insert(target); }
void Scheduler::resumeTarget(const void* target) { paused_.erase(target); }
bool Scheduler::isTargetPaused(const void* target) const { return paused_.count(target) != 0; }

void Scheduler::performFunctionInMainThread(std::function<void()> fn) {
    MainThreadQueue::shared().post(std::move(fn));
}

// Sums the per-target lists rather than timers_, which may still hold cancelled entries. Update
// callbacks are not counted.
size_t Scheduler::timerCount() const {
    size_t n = 0;
    for (const auto& [target, list] : timersByTarget_) n += list.size();
    return n;
}

// Erasing shifts positions, so callers run this only while updating_ is 0.
void Scheduler::compact() {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->cancelled; }),
                  timers_.end());
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](const auto& e) { return e->cancelled; }),
                   updates_.end());
    cancelled_ = 0;
}

void Scheduler::update(float dtIn) {
    const double dt = sane(dtIn);
    ++pass_;
    // A counter rather than a flag, so an update called from inside a callback cannot allow
    // erasing while the outer loops still run.
    ++updating_;

    // Indices stay valid: nothing is erased while updating_, and additions only append.
    for (size_t i = 0; i < updates_.size(); ++i) {
        std::shared_ptr<UpdateEntry> u = updates_[i];
        if (u->cancelled || u->addedIn == pass_ || paused_.count(u->target)) continue;
        u->callback(static_cast<float>(dt));
    }

    for (size_t i = 0; i < timers_.size(); ++i) {
        // The local shared_ptr keeps the timer alive through its own callback, which may grow
        // timers_ and move its elements, or cancel this very timer.
        std::shared_ptr<Timer> t = timers_[i];
        if (t->cancelled || t->addedIn == pass_ || paused_.count(t->target)) continue;
        const bool forever = t->repeat == REPEAT_FOREVER;
        auto finished = [&]() { return !forever && t->executed > t->repeat; };
        auto retire = [&]() {
            if (!t->cancelled) unschedule(t->key, t->target);
        };
        t->elapsed += dt;
        if (t->useDelay) {
            if (t->elapsed < t->delay - kEpsilon) continue;
            // Time beyond the delay carries over into the interval. With delay 0.5, interval 0.1
            // and a 0.75 s frame, 0.25 is left: the first run happens here, two more in the loop
            // below, and about 0.05 remains.
            t->elapsed -= t->delay;
            t->useDelay = false;
            ++t->executed;
            t->callback(static_cast<float>(t->delay));
            if (t->cancelled) continue;
            if (finished()) {
                retire();
                continue;
            }
            if (t->interval <= 0.0) {
                t->elapsed = 0.0;
                continue;  // a per-frame timer runs once per frame
            }
        }
        if (t->interval <= 0.0) {
            t->elapsed = 0.0;
            ++t->executed;
            t->callback(static_cast<float>(dt));
            if (!t->cancelled && finished()) retire();
            continue;
        }
        unsigned fired = 0;
        while (t->elapsed >= t->interval - kEpsilon) {
            // Subtracting instead of resetting keeps the remainder, so runs do not drift. Within
            // the tolerance this can leave elapsed slightly below zero, which the next frame makes
            // up.
            t->elapsed -= t->interval;
            ++t->executed;
            t->callback(static_cast<float>(t->interval));
            if (t->cancelled) break;
            if (finished()) {
                retire();
                break;
            }
            // A callback that pauses its own target stops the catch-up here; the unspent time
            // stays in elapsed for after the resume.
            if (paused_.count(t->target)) break;
            if (++fired >= kMaxCatchUp) {
                // Drops the backlog but keeps the phase: with interval 0.001 and 15 s due, 10000
                // runs fire and the remaining 5 s shrink to less than one interval.
                t->elapsed = std::fmod(t->elapsed, t->interval);
                break;
            }
        }
    }

    --updating_;
    if (!updating_ && cancelled_ > 0) compact();
}

}  // namespace qv
