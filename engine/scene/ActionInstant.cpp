/*
 * Carries out changes that need no time: each class does its work in update() and ignores the
 * progress value, which the inherited step() passes as 1. create() stores the parameters in an
 * autoreleased object, and clone() builds an unstarted one from the same parameters. The actions
 * that change the node do nothing when there is no target.
 */
#include "engine/scene/ActionInstant.h"

#include "engine/core/Log.h"
#include "engine/scene/Node.h"

namespace qv {
namespace {
template <class T>
T* autoreleased(T* a) {
    a->autorelease();
    return a;
}
}  // namespace

Show* Show::create() { return autoreleased(new Show()); }
Show* Show::clone() const { return create(); }
ActionInstant* Show::reverse() const { return Hide::create(); }
void Show::update(float) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return autoreleased(new Hide()); }
Hide* Hide::clone() const { return create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() { return autoreleased(new ToggleVisibility()); }
ToggleVisibility* ToggleVisibility::clone() const { return create(); }
// Toggling twice restores the first state, so the reverse is simply another toggle.
ToggleVisibility* ToggleVisibility::reverse() const { return create(); }
void ToggleVisibility::update(float) {
    if (target_) target_->setVisible(!target_->isVisible());
}

Place* Place::create(const Vec2& position) {
    auto* a = new Place();
    a->position_ = position;
    return autoreleased(a);
}
Place* Place::clone() const { return create(position_); }
// The node's earlier position is not recorded, so there is nothing to go back to.
Place* Place::reverse() const {
    QV_LOG("Place::reverse: no reverse");
    return nullptr;
}
void Place::update(float) {
    if (target_) target_->setPosition(position_);
}

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = new CallFunc();
    a->fn_ = std::move(fn);
    return autoreleased(a);
}
// The new action gets its own copy of the std::function; pointers captured in it still refer to
// the same objects.
CallFunc* CallFunc::clone() const { return create(fn_); }
CallFunc* CallFunc::reverse() const { return create(fn_); }
void CallFunc::update(float) {
    // Calling an empty std::function would throw, so an action without a function does nothing.
    if (fn_) fn_();
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    auto* a = new RemoveSelf();
    a->cleanup_ = cleanup;
    return autoreleased(a);
}
RemoveSelf* RemoveSelf::clone() const { return create(cleanup_); }
RemoveSelf* RemoveSelf::reverse() const {
    QV_LOG("RemoveSelf::reverse: no reverse");
    return nullptr;
}
void RemoveSelf::update(float) {
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

}  // namespace qv
