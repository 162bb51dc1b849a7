// The drag bookkeeping shared by the scrolling containers: which touch is followed, where it
// began, and whether it has moved far enough to be a drag (which cancels a child's click).
// A touch can reach a container twice (through its own listener and passed up from a child);
// events are keyed by touch id so the second copy changes nothing.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Types.h"

namespace qv::ui {

struct ScrollTracker {
    // Beyond this distance (design units) from where it began, a touch is a drag.
    static constexpr float kDragThreshold = 8.f;

    int touchId = -1;
    Vec2 began;
    Vec2 location;
    float startOffset = 0.f;
    bool dragging = false;

    bool active() const { return touchId >= 0; }
    bool follows(const Touch* t) const { return t && t->getId() == touchId; }

    // Starts following the touch; false for the one already followed. A new touch replaces an
    // old one whose end never arrived (its widget vanished mid-touch).
    bool begin(const Touch* t, float offset) {
        if (!t || follows(t)) return false;
        touchId = t->getId();
        began = location = t->getLocation();
        startOffset = offset;
        dragging = false;
        return true;
    }
    // True when the touch has become a drag (now or earlier).
    bool move(const Touch* t) {
        if (!follows(t)) return false;
        location = t->getLocation();
        if (!dragging && location.distance(began) > kDragThreshold) dragging = true;
        return dragging;
    }
    void end() {
        touchId = -1;
        dragging = false;
    }
};

}  // namespace qv::ui
