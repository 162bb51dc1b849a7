/*
 * Provides the actions that take time: delays, composites that run other actions, and changes of
 * position, scale, rotation, opacity, tweened values and picture frames. A simple action notes its
 * start in startWithTarget() and computes the node's state from progress in update(), with a
 * separate case for the exact final value. Sequence, Spawn and Repeat turn their progress back
 * into seconds and drive their parts through update(), while RepeatForever drives its inner action
 * through step(). Composites retain their parts until destroyed. A part may stop the composite
 * that runs it, so target_ is tested again after a part has run.
 */
#include "engine/scene/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"

namespace qv {
namespace {

constexpr double kEps = ActionInterval::kTimeEpsilon;
// Limits how many rounds RepeatForever catches up in one step, so that a tiny inner duration
// cannot stall a frame; the time left over is dropped.
constexpr unsigned kMaxLoopsPerStep = 10000;
// The key under which the progress actions read and write the node's value; both directions must
// use the same one.
const std::string kPercentage = "percentage";

template <class T>
T* autoreleased(T* a) {
    a->autorelease();
    return a;
}

// Collects the parts of a composite, dropping nulls and parts that never end.
std::vector<FiniteTimeAction*> usableParts(const std::vector<FiniteTimeAction*>& in, const char* who) {
    std::vector<FiniteTimeAction*> out;
    for (size_t i = 0; i < in.size(); ++i) {
        FiniteTimeAction* a = in[i];
        if (!a) {
            // A null in the last place is dropped without a log line, so a null-terminated list
            // passes quietly.
            if (i + 1 != in.size()) QV_LOG("%s: a null action was skipped", who);
            continue;
        }
        // Its duration covers just one round, so a composite's total and start times could not
        // account for it.
        if (dynamic_cast<RepeatForever*>(a)) {
            QV_LOG("%s: an endless action cannot be a part; skipped", who);
            continue;
        }
        out.push_back(a);
    }
    return out;
}

// The clones are unstarted and have their own state; the createWithVector() that receives them
// retains them.
template <class T>
std::vector<FiniteTimeAction*> clonedParts(const std::vector<T*>& parts) {
    std::vector<FiniteTimeAction*> out;
    out.reserve(parts.size());
    for (const T* a : parts) out.push_back(a->clone());
    return out;
}

}  // namespace

// ----- DelayTime -----

DelayTime* DelayTime::create(float duration) {
    auto* a = new DelayTime();
    a->initWithDuration(duration);
    return autoreleased(a);
}
DelayTime* DelayTime::clone() const { return create(getDuration()); }
DelayTime* DelayTime::reverse() const { return create(getDuration()); }
// Nothing to apply: the wait comes from the duration alone, which the composite or step()
// measures.
void DelayTime::update(float) {}

// ----- Sequence -----

Sequence* Sequence::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Sequence();
    // Start times are running sums in seconds: parts of 1, 0 and 2 s start at 0, 1 and 1, and the
    // total is 3. Summing in double keeps float errors from piling up over many short parts.
    double total = 0.0;
    for (FiniteTimeAction* a : usableParts(actions, "Sequence::create")) {
        a->retain();
        s->actions_.push_back(a);
        s->starts_.push_back(total);
        total += a->getDuration();
    }
    s->initWithDuration(static_cast<float>(total));
    return autoreleased(s);
}

Sequence::~Sequence() {
    for (FiniteTimeAction* a : actions_) a->release();
}

Sequence* Sequence::clone() const { return createWithVector(clonedParts(actions_)); }

// Plays the reversed parts from last to first. One part without a reverse makes the whole result
// null, since a partial one would not lead back to the start.
Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> parts;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        FiniteTimeAction* r = (*it)->reverse();
        if (!r) {
            QV_LOG("Sequence::reverse: a part has no reverse");
            return nullptr;
        }
        parts.push_back(r);
    }
    return createWithVector(parts);
}

// The parts are not started here. update() starts each when its turn comes, so that it reads the
// node's state as the parts before it left it.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::stop() {
    // Only a part that was started and has not ended needs stopping.
    if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
    currentStarted_ = false;
    ActionInterval::stop();
}

// Runs every part that is due, so one long frame can finish several. With parts of 1, 0 and 2 s, t
// = 0.5 means 1.5 s: the first part gets 1 and stops, the instant one is applied, and the third,
// 0.5 s in, gets 0.25.
void Sequence::update(float t) {
    const bool end = t >= 1.f;
    const double now = static_cast<double>(t) * getDuration();
    while (current_ < actions_.size()) {
        if (!target_) return;  // stopped by one of its own parts
        FiniteTimeAction* a = actions_[current_];
        const double start = starts_[current_];
        if (!currentStarted_) {
            // At the end this wait is skipped, so parts that a long frame jumped over are still
            // started and brought to their final value.
            if (!end && now < start - kEps) return;
            a->startWithTarget(target_);
            currentStarted_ = true;
        }
        const double d = a->getDuration();
        const double local = now - start;
        if (end || d <= 0.0 || local >= d - kEps) {
            a->update(1.f);
            // stop() ran from inside the part and has already stopped it; going on would stop it a
            // second time.
            if (!target_) return;
            a->stop();
            ++current_;
            currentStarted_ = false;
            continue;
        }
        // A part may start up to kEps early, which would give a slightly negative progress without
        // the max.
        a->update(static_cast<float>(std::max(0.0, local) / d));
        return;
    }
}

// ----- Spawn -----

Spawn* Spawn::createWithVector(const std::vector<FiniteTimeAction*>& actions) {
    auto* s = new Spawn();
    float longest = 0.f;
    for (FiniteTimeAction* a : usableParts(actions, "Spawn::create")) {
        a->retain();
        s->actions_.push_back(a);
        // The longest part sets the length; shorter ones finish on the way.
        longest = std::max(longest, a->getDuration());
    }
    s->finished_.assign(s->actions_.size(), false);
    s->initWithDuration(longest);
    return autoreleased(s);
}

Spawn::~Spawn() {
    for (FiniteTimeAction* a : actions_) a->release();
}

Spawn* Spawn::clone() const { return createWithVector(clonedParts(actions_)); }

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> parts;
    for (const FiniteTimeAction* a : actions_) {
        FiniteTimeAction* r = a->reverse();
        if (!r) {
            QV_LOG("Spawn::reverse: a part has no reverse");
            return nullptr;
        }
        parts.push_back(r);
    }
    return createWithVector(parts);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    finished_.assign(actions_.size(), false);
    // All parts start from the same state of the node, unlike those of a Sequence.
    for (FiniteTimeAction* a : actions_) a->startWithTarget(target);
}

// Finished parts were already stopped by update(), so only those still running are stopped here.
void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i)
        if (!finished_[i] && actions_[i]->getTarget()) actions_[i]->stop();
    ActionInterval::stop();
}

// Each part gets progress on its own length: with parts of 1 and 2 s, t = 0.25 means 0.5 s, so
// they receive 0.5 and 0.25. At t = 0.5 the first one finishes.
void Spawn::update(float t) {
    const bool end = t >= 1.f;
    const double now = static_cast<double>(t) * getDuration();
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (!target_) return;
        if (finished_[i]) continue;
        FiniteTimeAction* a = actions_[i];
        const double d = a->getDuration();
        if (end || d <= 0.0 || now >= d - kEps) {
            // Flagged before the last update, so a stop() made from inside that update passes over
            // this part.
            finished_[i] = true;
            a->update(1.f);
            if (!target_) return;
            a->stop();
        } else {
            a->update(static_cast<float>(now / d));
        }
    }
}

// ----- Repeat -----

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action || dynamic_cast<RepeatForever*>(action)) {
        QV_LOG("Repeat::create: needs an action that ends");
        return nullptr;
    }
    auto* r = new Repeat();
    action->retain();
    r->inner_ = action;
    r->times_ = times;
    // With times 0 the duration is 0 and the inner action is never started or applied.
    r->initWithDuration(static_cast<float>(static_cast<double>(action->getDuration()) * times));
    return autoreleased(r);
}

Repeat::~Repeat() {
    if (inner_) inner_->release();
}

Repeat* Repeat::clone() const { return create(inner_->clone(), times_); }

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = inner_->reverse();
    return r ? create(r, times_) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    done_ = 0;
    if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::stop() {
    if (done_ < times_ && inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

// Finishes every round that has passed, then applies the one in progress. An inner action of 2 s
// repeated 3 times lasts 6 s; t = 0.75 means 4.5 s, so two rounds are complete and the third gets
// 0.25. An inner action of zero length runs all its remaining rounds in one call.
void Repeat::update(float t) {
    const bool end = t >= 1.f;
    const double now = static_cast<double>(t) * getDuration();
    const double d = inner_->getDuration();
    while (done_ < times_) {
        if (!target_) return;
        const double local = now - static_cast<double>(done_) * d;
        if (end || d <= 0.0 || local >= d - kEps) {
            inner_->update(1.f);
            if (!target_) return;
            inner_->stop();
            ++done_;
            // The new start reads the node's state again, so relative actions add up: a MoveBy of
            // 10 run 3 times moves the node by 30.
            if (done_ < times_) inner_->startWithTarget(target_);
            continue;
        }
        inner_->update(static_cast<float>(std::max(0.0, local) / d));
        return;
    }
}

// ----- RepeatForever -----

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action || dynamic_cast<RepeatForever*>(action)) {
        QV_LOG("RepeatForever::create: needs an action that ends");
        return nullptr;
    }
    auto* r = new RepeatForever();
    action->retain();
    r->inner_ = action;
    // The duration reported is that of a single round.
    r->initWithDuration(action->getDuration());
    return autoreleased(r);
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

RepeatForever* RepeatForever::clone() const { return create(inner_->clone()); }

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = inner_->reverse();
    return r ? create(r) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (inner_->getTarget()) inner_->stop();
    ActionInterval::stop();
}

// With an inner action of 1 s and dt = 2.5, the first round ends with 1.5 s over, the second with
// 0.5 s over, and the third is left at 0.5. Each finished round has applied its final value.
void RepeatForever::step(float dt) {
    if (!target_) return;
    inner_->step(dt);
    // Carry the time past the end into the next round, so long frames keep the rhythm.
    unsigned loops = 0;
    while (target_ && inner_->isDone()) {
        // Must be read before the restart, which sets the elapsed time back to 0.
        const double over = inner_->getElapsed() - inner_->getDuration();
        inner_->startWithTarget(target_);
        // A zero-length inner action is done again after every step, so it gets one round per
        // frame. With nothing left over, the new round waits for the next frame.
        if (inner_->getDuration() <= 0.f || over <= kEps) break;
        if (++loops >= kMaxLoopsPerStep) break;
        inner_->step(static_cast<float>(over));
    }
}

// ----- MoveBy / MoveTo -----

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    auto* a = new MoveBy();
    a->initWithDuration(duration);
    a->delta_ = delta;
    return autoreleased(a);
}
MoveBy* MoveBy::clone() const { return create(getDuration(), delta_); }
MoveBy* MoveBy::reverse() const { return create(getDuration(), -delta_); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // previous_ is the position this action last set; a difference from the node's current one is
    // movement by others.
    start_ = previous_ = target ? target->getPosition() : Vec2();
}

// Example: from x = 0 with a delta of 10, t = 0.5 sets 5. If something else then adds 3, the node
// is at 8, start_ becomes 3, and the move ends at 13.
void MoveBy::update(float t) {
    if (!target_) return;
    // Moves made by others since the last frame shift our start, so moves add up.
    start_ += target_->getPosition() - previous_;
    const Vec2 p = t >= 1.f ? start_ + delta_ : start_ + delta_ * t;
    target_->setPosition(p);
    previous_ = p;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    auto* a = new MoveTo();
    a->initWithDuration(duration);
    a->end_ = position;
    return autoreleased(a);
}
MoveTo* MoveTo::clone() const { return create(getDuration(), end_); }
MoveTo* MoveTo::reverse() const {
    QV_LOG("MoveTo::reverse: no reverse");
    return nullptr;
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    // Needs start_, which MoveBy::startWithTarget() has just read from the node.
    delta_ = end_ - start_;
}

void MoveTo::update(float t) {
    if (!target_) return;
    // The end is absolute: moves by others shift the path on the way, but the node still lands on
    // end_.
    if (t >= 1.f) {
        target_->setPosition(end_);
        previous_ = end_;
        return;
    }
    MoveBy::update(t);
}

// ----- ScaleTo / ScaleBy -----

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    auto* a = new ScaleTo();
    a->initWithDuration(duration);
    a->endX_ = sx;
    a->endY_ = sy;
    return autoreleased(a);
}
ScaleTo* ScaleTo::clone() const { return create(getDuration(), endX_, endY_); }
ScaleTo* ScaleTo::reverse() const {
    QV_LOG("ScaleTo::reverse: no reverse");
    return nullptr;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

// Blends each axis from its scale at the start: from 1 to 3, t = 0.25 gives 1.5.
void ScaleTo::update(float t) {
    if (!target_) return;
    if (t >= 1.f) {
        target_->setScale(endX_, endY_);
        return;
    }
    target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

ScaleBy* ScaleBy::create(float duration, float sx, float sy) {
    auto* a = new ScaleBy();
    a->initWithDuration(duration);
    a->byX_ = sx;
    a->byY_ = sy;
    return autoreleased(a);
}
ScaleBy* ScaleBy::clone() const { return create(getDuration(), byX_, byY_); }
ScaleBy* ScaleBy::reverse() const {
    if (byX_ == 0.f || byY_ == 0.f) {
        QV_LOG("ScaleBy::reverse: a zero factor has no reverse");
        return nullptr;
    }
    // The reverse of a factor is its reciprocal, so 2 becomes 0.5; a zero factor would divide by
    // zero.
    return create(getDuration(), 1.f / byX_, 1.f / byY_);
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // The factors become end scales for ScaleTo::update(), so the start scales must be read first.
    // Each new start multiplies again: doubling three times from 1 gives 8.
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

// ----- RotateTo / RotateBy -----

RotateTo* RotateTo::create(float duration, float degrees) {
    auto* a = new RotateTo();
    a->initWithDuration(duration);
    a->dst_ = degrees;
    return autoreleased(a);
}
RotateTo* RotateTo::clone() const { return create(getDuration(), dst_); }
RotateTo* RotateTo::reverse() const {
    QV_LOG("RotateTo::reverse: no reverse");
    return nullptr;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target ? target->getRotation() : 0.f;
    // Takes the shorter way round. From 350 to 10 the difference is -340, which becomes 20, so the
    // node turns through 360 instead of going back. A difference of exactly 180 keeps its sign.
    float diff = std::fmod(dst_ - start_, 360.f);
    if (diff > 180.f) diff -= 360.f;
    if (diff < -180.f) diff += 360.f;
    diff_ = diff;
}

void RotateTo::update(float t) {
    if (!target_) return;
    // The last step sets the angle as requested, which may lie whole turns away from start_ +
    // diff_: in that example 10 rather than 370.
    target_->setRotation(t >= 1.f ? dst_ : start_ + diff_ * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    auto* a = new RotateBy();
    a->initWithDuration(duration);
    a->delta_ = degrees;
    return autoreleased(a);
}
RotateBy* RotateBy::clone() const { return create(getDuration(), delta_); }
RotateBy* RotateBy::reverse() const { return create(getDuration(), -delta_); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target ? target->getRotation() : 0.f;
}

void RotateBy::update(float t) {
    if (!target_) return;
    // The angle is not wrapped, so a delta of 720 makes two full turns.
    target_->setRotation(t >= 1.f ? start_ + delta_ : start_ + delta_ * t);
}

// ----- FadeTo / FadeIn / FadeOut -----

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    auto* a = new FadeTo();
    a->initWithDuration(duration);
    a->to_ = opacity;
    return autoreleased(a);
}
FadeTo* FadeTo::clone() const { return create(getDuration(), to_); }
FadeTo* FadeTo::reverse() const {
    QV_LOG("FadeTo::reverse: no reverse");
    return nullptr;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The fade begins at the node's own opacity, not at a fixed value; this holds for FadeIn and
    // FadeOut too.
    from_ = target ? target->getOpacity() : 255;
}

void FadeTo::update(float t) {
    if (!target_) return;
    if (t >= 1.f) {
        target_->setOpacity(to_);
        return;
    }
    const float v = static_cast<float>(from_) + (static_cast<float>(to_) - static_cast<float>(from_)) * t;
    // The cast drops the fraction: halfway from 255 to 0 gives 127.5, stored as 127. The clamp
    // keeps the value within what uint8_t can hold.
    target_->setOpacity(static_cast<uint8_t>(std::clamp(v, 0.f, 255.f)));
}

FadeIn* FadeIn::create(float duration) {
    auto* a = new FadeIn();
    a->initWithDuration(duration);
    // Only the end is fixed, so a node that is already opaque shows no change unless its opacity
    // is lowered first.
    a->to_ = 255;
    return autoreleased(a);
}
FadeIn* FadeIn::clone() const { return create(getDuration()); }
// Fades to 0, not back to the opacity the node had before the fade in.
FadeTo* FadeIn::reverse() const { return FadeOut::create(getDuration()); }

FadeOut* FadeOut::create(float duration) {
    auto* a = new FadeOut();
    a->initWithDuration(duration);
    a->to_ = 0;
    return autoreleased(a);
}
FadeOut* FadeOut::clone() const { return create(getDuration()); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(getDuration()); }

// ----- ActionTween -----

ActionTween* ActionTween::create(float duration, const std::string& key, float from, float to, Callback callback) {
    auto* a = new ActionTween();
    a->initWithDuration(duration);
    a->key_ = key;
    a->from_ = from;
    a->to_ = to;
    a->callback_ = std::move(callback);
    return autoreleased(a);
}
ActionTween* ActionTween::clone() const { return create(getDuration(), key_, from_, to_, callback_); }
// Both ends are known from creation, so swapping them is a full reverse.
ActionTween* ActionTween::reverse() const { return create(getDuration(), key_, to_, from_, callback_); }

void ActionTween::update(float t) {
    const float v = t >= 1.f ? to_ : from_ + (to_ - from_) * t;
    // A callback takes the place of the node: it receives the value even without a target, and
    // updateTweenAction() is then not called.
    if (callback_) callback_(v, key_);
    else if (target_) target_->updateTweenAction(v, key_);
}

// ----- ProgressTo / ProgressFromTo -----

ProgressTo* ProgressTo::create(float duration, float percent) {
    auto* a = new ProgressTo();
    a->initWithDuration(duration);
    a->to_ = percent;
    return autoreleased(a);
}
ProgressTo* ProgressTo::clone() const { return create(getDuration(), to_); }
ProgressTo* ProgressTo::reverse() const {
    QV_LOG("ProgressTo::reverse: no reverse");
    return nullptr;
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The start is whatever the node reports at this moment, which is why this action has no
    // reverse while ProgressFromTo, with both ends given, has one.
    from_ = target ? target->getTweenValue(kPercentage) : 0.f;
}

void ProgressTo::update(float t) {
    if (target_) target_->updateTweenAction(t >= 1.f ? to_ : from_ + (to_ - from_) * t, kPercentage);
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercent, float toPercent) {
    auto* a = new ProgressFromTo();
    a->initWithDuration(duration);
    a->from_ = fromPercent;
    a->to_ = toPercent;
    return autoreleased(a);
}
ProgressFromTo* ProgressFromTo::clone() const { return create(getDuration(), from_, to_); }
ProgressFromTo* ProgressFromTo::reverse() const { return create(getDuration(), to_, from_); }

void ProgressFromTo::update(float t) {
    if (target_) target_->updateTweenAction(t >= 1.f ? to_ : from_ + (to_ - from_) * t, kPercentage);
}

// ----- Animate -----

Animate* Animate::create(const std::vector<std::string>& frameNames, float delayPerFrame, unsigned loops) {
    if (frameNames.empty()) QV_LOG("Animate::create: no frames");
    auto* a = new Animate();
    a->frames_ = frameNames;
    // A delay that is negative or not finite becomes 0; the action then has no length and goes
    // straight to its last frame.
    a->delay_ = std::isfinite(delayPerFrame) && delayPerFrame > 0.f ? delayPerFrame : 0.f;
    a->loops_ = loops > 0 ? loops : 1;
    // Four frames of 0.1 s in 2 loops last 0.8 s.
    a->initWithDuration(a->delay_ * static_cast<float>(frameNames.size()) * static_cast<float>(a->loops_));
    return autoreleased(a);
}
Animate* Animate::clone() const { return create(frames_, delay_, loops_); }
Animate* Animate::reverse() const {
    std::vector<std::string> r(frames_.rbegin(), frames_.rend());
    return create(r, delay_, loops_);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No frame index is -1, so the first update() after a start sets a frame.
    shown_ = -1;
}

void Animate::update(float t) {
    if (!target_ || frames_.empty()) return;
    const long n = static_cast<long>(frames_.size());
    const long total = n * static_cast<long>(loops_);
    long index = total - 1;
    if (t < 1.f) {
        // A hair of slack so a frame boundary hit exactly by float time shows the new frame.
        index = std::min(total - 1, static_cast<long>(std::floor(static_cast<double>(t) * total + 1e-5)));
    }
    // Several updates can fall within one frame's delay; the picture is set only when the index
    // changes.
    if (index == shown_) return;
    shown_ = index;
    target_->setDisplayFrameByName(frames_[static_cast<size_t>(index % n)]);
}

}  // namespace qv
