// A real screen of class S that calls its probe's note() at the end of every frame, so a
// scenario can read what the screen showed at any moment of a scripted run (the runner's state
// lines say nothing of a screen's own widgets). Self derives from FrameProbe<S, Self>.
#pragma once

#include <vector>

template <class S, class Self>
class FrameProbe : public S {
public:
    bool init() override {
        if (!S::init()) return false;
        this->schedule([this](float) { static_cast<Self*>(this)->note(); }, "probe");
        return true;
    }
};

// The last note of a probe's journal taken at or before virtual second t (the first when all are
// later); notes carry their second as `t`.
template <class Note>
const Note& noteAt(const std::vector<Note>& journal, double t) {
    const Note* found = &journal.front();
    for (const Note& n : journal)
        if (n.t <= t + 1e-6) found = &n;
    return *found;
}
