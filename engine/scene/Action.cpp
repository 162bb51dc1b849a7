/*
 * Gives actions their default life cycle and turns frame time into progress. startWithTarget()
 * stores the node and, in the derived classes, resets the clock or the done flag; step() then
 * works out the progress and hands it to the virtual update(). The base action changes nothing and
 * counts as done at once.
 */
#include "engine/scene/Action.h"

#include <cmath>

#include "engine/core/Log.h"

namespace qv {

Action* Action::reverse() const {
    QV_LOG("Action::reverse: this action has no reverse");
    return nullptr;
}

bool Action::isDone() const { return true; }

void Action::startWithTarget(Node* target) {
    originalTarget_ = target;
    target_ = target;
}

// originalTarget_ stays set, so the node can still be looked up after the stop.
void Action::stop() { target_ = nullptr; }

void Action::step(float) {}

void Action::update(float) {}

FiniteTimeAction* FiniteTimeAction::reverse() const {
    QV_LOG("FiniteTimeAction::reverse: this action has no reverse");
    return nullptr;
}

ActionInstant* ActionInstant::reverse() const {
    QV_LOG("ActionInstant::reverse: this action has no reverse");
    return nullptr;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    // Set before the call, so isDone() already answers true while update() runs.
    done_ = true;
    update(1.f);
}

ActionInterval* ActionInterval::reverse() const {
    QV_LOG("ActionInterval::reverse: this action has no reverse");
    return nullptr;
}

bool ActionInterval::initWithDuration(float d) {
    setDuration(std::isfinite(d) ? d : 0.f);
    elapsed_ = 0.0;
    return true;
}

bool ActionInterval::isDone() const { return elapsed_ >= static_cast<double>(getDuration()) - kTimeEpsilon; }

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0.0;
}

void ActionInterval::step(float dt) {
    // A NaN, infinite, zero or negative dt adds no time, but the current progress is still
    // applied.
    if (std::isfinite(dt) && dt > 0.f) elapsed_ += dt;
    const double d = getDuration();
    // A zero duration goes straight to the end, which also avoids dividing by zero.
    if (d <= 0.0 || elapsed_ >= d - kTimeEpsilon) {
        update(1.f);
        return;
    }
    // For example, 0.5 s into a 2 s action gives 0.25.
    update(static_cast<float>(elapsed_ / d));
}

}  // namespace qv
