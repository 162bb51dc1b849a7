// Actions that take time: waits, composites (sequence, spawn, repeat) and property changes.
// Composites drive their parts through update(progress), so a long frame runs every part it
// covers, in order, within that frame.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Action.h"
#include "engine/core/Types.h"

namespace qv {

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    void update(float t) override;
};

// Runs its parts one after another; parts of zero length run in order as their time comes.
class Sequence : public ActionInterval {
public:
    // Sequence::create(a, b, c) or with a trailing nullptr; null parts are skipped.
    template <class... Args>
    static Sequence* create(Args... actions) {
        return createWithVector({static_cast<FiniteTimeAction*>(actions)...});
    }
    static Sequence* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;

    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Sequence() = default;
    std::vector<FiniteTimeAction*> actions_;
    std::vector<double> starts_;
    size_t current_ = 0;
    bool currentStarted_ = false;
};

// Runs its parts together; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    template <class... Args>
    static Spawn* create(Args... actions) {
        return createWithVector({static_cast<FiniteTimeAction*>(actions)...});
    }
    static Spawn* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;

    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Spawn() = default;
    std::vector<FiniteTimeAction*> actions_;
    std::vector<bool> finished_;
};

// Runs one action times times in a row.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;

    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* getInnerAction() const { return inner_; }

private:
    Repeat() = default;
    FiniteTimeAction* inner_ = nullptr;
    unsigned times_ = 0;
    unsigned done_ = 0;
};

// Restarts one action whenever it finishes, carrying over the time left in the frame. Never
// done; only the manager may run it (it cannot sit inside a sequence).
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;

    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    ActionInterval* getInnerAction() const { return inner_; }

private:
    RepeatForever() = default;
    ActionInterval* inner_ = nullptr;
};

// Moves by a delta. Several moves running on one node add up.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy() = default;
    Vec2 delta_;
    Vec2 start_;
    Vec2 previous_;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    MoveTo* clone() const override;
    MoveTo* reverse() const override;  // none: null
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    MoveTo() = default;
    Vec2 end_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float s) { return create(duration, s, s); }
    static ScaleTo* create(float duration, float sx, float sy);
    ScaleTo* clone() const override;
    ScaleTo* reverse() const override;  // none: null
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo() = default;
    float startX_ = 1.f, startY_ = 1.f;
    float endX_ = 1.f, endY_ = 1.f;
};

// Multiplies the scale the node has when it starts.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float s) { return create(duration, s, s); }
    static ScaleBy* create(float duration, float sx, float sy);
    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;

private:
    ScaleBy() = default;
    float byX_ = 1.f, byY_ = 1.f;
};

// Turns to an angle (degrees, clockwise) the short way round; ends on exactly that angle.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    RotateTo* clone() const override;
    RotateTo* reverse() const override;  // none: null
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateTo() = default;
    float dst_ = 0.f;
    float start_ = 0.f;
    float diff_ = 0.f;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateBy() = default;
    float delta_ = 0.f;
    float start_ = 0.f;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    FadeTo* clone() const override;
    FadeTo* reverse() const override;  // none: null
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo() = default;
    uint8_t from_ = 255;
    uint8_t to_ = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
    FadeTo* reverse() const override;  // a FadeOut
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
    FadeTo* reverse() const override;  // a FadeIn
};

// Tweens a named float from one value to another. With a callback it calls that; otherwise
// it calls the target's updateTweenAction(value, key).
class ActionTween : public ActionInterval {
public:
    using Callback = std::function<void(float value, const std::string& key)>;
    static ActionTween* create(float duration, const std::string& key, float from, float to,
                               Callback callback = nullptr);
    ActionTween* clone() const override;
    ActionTween* reverse() const override;
    void update(float t) override;

protected:
    ActionTween() = default;
    std::string key_;
    float from_ = 0.f;
    float to_ = 0.f;
    Callback callback_;
};

// Drives a progress display's "percentage" tween value to a percent (from its current one).
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float percent);
    ProgressTo* clone() const override;
    ProgressTo* reverse() const override;  // none: null
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    ProgressTo() = default;
    float from_ = 0.f;
    float to_ = 0.f;
};

class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercent, float toPercent);
    ProgressFromTo* clone() const override;
    ProgressFromTo* reverse() const override;
    void update(float t) override;

private:
    ProgressFromTo() = default;
    float from_ = 0.f;
    float to_ = 0.f;
};

// Frame animation: shows each named frame for delayPerFrame seconds through the target's
// setDisplayFrameByName, loops times over; ends on the last frame.
class Animate : public ActionInterval {
public:
    static Animate* create(const std::vector<std::string>& frameNames, float delayPerFrame,
                           unsigned loops = 1);
    Animate* clone() const override;
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;
    const std::vector<std::string>& getFrameNames() const { return frames_; }

private:
    Animate() = default;
    std::vector<std::string> frames_;
    float delay_ = 0.f;
    unsigned loops_ = 1;
    long shown_ = -1;
};

}  // namespace qv
