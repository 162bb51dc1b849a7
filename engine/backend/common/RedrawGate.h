// Whether the window presents a frame: only when its draw list differs from the one last
// presented, or when something outside the list spoiled the picture (a resize, an expose, a
// return from full screen). A still screen then costs the frame's update and one pass over its
// list, not a whole repaint at 60 frames a second.
#pragma once

#include <cstdint>

namespace qv::backend {

class RedrawGate {
public:
    // The next frame is presented whatever its list.
    void invalidate() { forced_ = true; }

    // True when a frame whose list has this fingerprint must be presented; it then counts as the
    // presented one.
    bool shouldPresent(uint64_t listHash) {
        if (!forced_ && presented_ && listHash == last_) return false;
        forced_ = false;
        presented_ = true;
        last_ = listHash;
        return true;
    }

    // Whether a frame with this fingerprint would be presented, without counting it as such.
    bool differs(uint64_t listHash) const { return forced_ || !presented_ || listHash != last_; }
    // The next frame is to be drawn whole (invalidated, or the first).
    bool forced() const { return forced_ || !presented_; }

private:
    bool forced_ = true;
    bool presented_ = false;
    uint64_t last_ = 0;
};

}  // namespace qv::backend
