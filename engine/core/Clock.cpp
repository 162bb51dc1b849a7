/*
 * Keeps one shared clock, made as a SystemClock on first use, that Clock::get hands out and
 * Clock::set swaps.
 */
#include "engine/core/Clock.h"

#include <sys/time.h>


namespace qv {
namespace {
std::shared_ptr<Clock>& current() {
    static std::shared_ptr<Clock> c = std::make_shared<SystemClock>();
    return c;
}
}  // namespace

int64_t SystemClock::nowMicros() const {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    return static_cast<int64_t>(tv.tv_sec) * 1000000 + tv.tv_usec;
}

double Clock::nowMillis() const {
    const int64_t us = nowMicros();
    // Whole seconds and the rest are converted apart: 1500250 us gives 1 * 1000.0 + 500250 /
    // 1000.0 = 1500.25.
    return static_cast<double>(us / 1000000) * 1000.0 + static_cast<double>(us % 1000000) / 1000.0;
}

std::tm Clock::localTime(int64_t epochSeconds) {
    std::tm out{};
    const time_t t = static_cast<time_t>(epochSeconds);
    localtime_r(&t, &out);
    return out;
}

// The reference must not be kept across set(), which may destroy the clock.
Clock& Clock::get() { return *current(); }

void Clock::set(std::shared_ptr<Clock> clock) {
    current() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

}  // namespace qv
