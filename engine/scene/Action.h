// Actions change a node over time: the action manager steps every running action once per
// frame with the frame time. An action is started on a target (startWithTarget), advanced
// (step with seconds, or update with progress 0..1 when a composite drives it) and finished
// when isDone(); an action that finishes sets its final value exactly. Actions are Ref
// objects: create() returns them autoreleased and runAction retains them.
#pragma once

#include "engine/core/Ref.h"

namespace qv {

class Node;

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // A fresh, unstarted copy.
    virtual Action* clone() const = 0;
    // The opposite action, or null (with a log line) where there is none.
    virtual Action* reverse() const;

    virtual bool isDone() const;
    virtual void startWithTarget(Node* target);
    // Called by the manager when the action finishes; drops the target.
    virtual void stop();
    // Advances by dt seconds of frame time.
    virtual void step(float dt);
    // Applies progress t in [0, 1]; t == 1 means the final value.
    virtual void update(float t);

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    Action() = default;

    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = INVALID_TAG;
};

// An action with a known length in seconds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d > 0.f ? d : 0.f; }
    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override;

protected:
    float duration_ = 0.f;
};

// Happens at once: the first step applies it and it is done.
class ActionInstant : public FiniteTimeAction {
public:
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override;
    bool isDone() const override { return done_; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;

private:
    bool done_ = false;
};

// Spans a duration: progress = elapsed / duration, reached exactly at the end.
class ActionInterval : public FiniteTimeAction {
public:
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override;
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    double getElapsed() const { return elapsed_; }

    // Slack when comparing accumulated frame time with a duration (float frame times).
    static constexpr double kTimeEpsilon = 1e-6;

protected:
    bool initWithDuration(float d);

private:
    double elapsed_ = 0.0;
};

}  // namespace qv
