/*
 * Keeps a deadline in fractional milliseconds that beginFrame moves on and delayMs measures
 * against.
 */
#include "engine/backend/common/FramePacer.h"

#include <algorithm>
#include <cmath>

namespace qv::backend {

FramePacer::FramePacer(double intervalSeconds) : intervalMs_(1000.0 / 60.0) { setInterval(intervalSeconds); }

void FramePacer::setInterval(double seconds) {
    if (seconds > 0.0 && std::isfinite(seconds)) intervalMs_ = seconds * 1000.0;
}

float FramePacer::beginFrame(uint64_t nowMs) {
    const auto now = static_cast<double>(nowMs);
    if (!started_) {
        started_ = true;
        lastMs_ = nowMs;
        nextMs_ = now + intervalMs_;
        return 0.f;
    }
    const double dt = nowMs >= lastMs_ ? static_cast<double>(nowMs - lastMs_) / 1000.0 : 0.0;
    lastMs_ = nowMs;
    // Counted from the old deadline, not from now, so 16.67 ms intervals do not drift on a clock
    // of whole milliseconds.
    nextMs_ += intervalMs_;
    // More than a frame late: waiting for deadlines already past would only rush the next ones.
    if (nextMs_ < now) nextMs_ = now + intervalMs_;
    return static_cast<float>(std::min(dt, kMaxDt));
}

uint32_t FramePacer::delayMs(uint64_t nowMs) const {
    const double wait = nextMs_ - static_cast<double>(nowMs);
    if (!(wait > 0.0)) return 0;
    // Capped at one interval, so a clock that jumped back cannot cause a long wait.
    return static_cast<uint32_t>(std::min(wait, intervalMs_));
}

}  // namespace qv::backend
