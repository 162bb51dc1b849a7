// Per-frame callbacks and timers, advanced only by the Director's frame (Director::mainLoop).
// A target is any address that groups callbacks (a node, a singleton); a timer is named by its
// target and key. Each frame runs the update callbacks in priority order, then the timers in
// the order they were scheduled. A timer that fell behind (a long frame) catches up by firing
// once per whole interval, so interval 0.1 given a 0.35 s frame fires three times.
//
// Callbacks may schedule and unschedule anything, themselves included: a cancelled callback
// never runs again, not even later in the same frame; callbacks added during a frame start
// counting on the next one.
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace qv {

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    // repeat value that never runs out.
    static constexpr unsigned REPEAT_FOREVER = UINT_MAX - 1;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // A timer: first run after delay (or after one interval when delay is 0), then every
    // interval seconds (0 = every frame); repeat = further runs after the first. The callback
    // gets the interval (or the frame time for per-frame timers). Scheduling an existing
    // target + key replaces that timer. paused pauses the whole target.
    void schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay,
                  bool paused, const std::string& key);
    void schedule(Callback callback, const void* target, float interval, bool paused,
                  const std::string& key) {
        schedule(std::move(callback), target, interval, REPEAT_FOREVER, 0.f, paused, key);
    }
    void scheduleOnce(Callback callback, const void* target, float delay, const std::string& key) {
        schedule(std::move(callback), target, 0.f, 0, delay, false, key);
    }
    void unschedule(const std::string& key, const void* target);
    bool isScheduled(const std::string& key, const void* target) const;

    // One per-frame callback per target; lower priority runs first, ties in scheduling order.
    // Scheduling again replaces the target's callback.
    void scheduleUpdate(const void* target, int priority, Callback callback, bool paused = false);
    void unscheduleUpdate(const void* target);
    bool isUpdateScheduled(const void* target) const;

    // Timers and the update callback of the target.
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();

    // A paused target's callbacks keep their progress and skip frames until resumed.
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Queues fn for the start of the next frame on the main thread (any thread may call it).
    static void performFunctionInMainThread(std::function<void()> fn);

    // One frame: update callbacks, then timers. Negative dt counts as 0.
    void update(float dt);

    size_t timerCount() const;

private:
    struct Timer;
    struct UpdateEntry;
    void compact();

    std::vector<std::shared_ptr<Timer>> timers_;  // scheduling order
    std::unordered_map<const void*, std::vector<std::shared_ptr<Timer>>> timersByTarget_;
    std::vector<std::shared_ptr<UpdateEntry>> updates_;  // priority order
    std::unordered_map<const void*, std::shared_ptr<UpdateEntry>> updateByTarget_;
    std::unordered_set<const void*> paused_;
    size_t cancelled_ = 0;
    uint64_t pass_ = 0;  // frame counter; entries stamped with the current pass wait a frame
    int updating_ = 0;
};

}  // namespace qv
