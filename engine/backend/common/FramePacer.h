// Frame timing for the desktop loop, apart from any clock so it can be tested: the loop reports
// the time at the start of each frame and gets the dt to give the Director; after the frame it
// asks how long to wait. Deadlines advance by the interval, so the rate holds at 60 fps even
// when the wait is only millisecond-accurate; a loop that fell behind starts afresh instead of
// racing to catch up.
#pragma once

#include <cstdint>

namespace qv::backend {

class FramePacer {
public:
    // The largest dt a frame is given: after a stall (a dragged window, a debugger) timers and
    // actions step by this much rather than jumping by seconds.
    static constexpr double kMaxDt = 0.25;

    explicit FramePacer(double intervalSeconds = 1.0 / 60.0);

    // An interval that is not above 0 is ignored.
    void setInterval(double seconds);
    double interval() const { return intervalMs_ / 1000.0; }

    // The start of a frame at nowMs: seconds since the previous frame's start, clamped to
    // 0..kMaxDt (0 for the first frame and when the clock went backwards).
    float beginFrame(uint64_t nowMs);
    // After the frame's work: milliseconds to wait until the next frame is due.
    uint32_t delayMs(uint64_t nowMs) const;

private:
    double intervalMs_;
    bool started_ = false;
    uint64_t lastMs_ = 0;
    double nextMs_ = 0.0;
};

}  // namespace qv::backend
