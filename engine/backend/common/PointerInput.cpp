/*
 * Converts mouse positions to design coordinates and reports them to the dispatcher as a single
 * touch. An accepted press sets down_, and motion, release and cancel do nothing without it.
 */
#include "engine/backend/common/PointerInput.h"

#include <cmath>

#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"

namespace qv::backend {

void PointerInput::setWindowToOutputScale(float sx, float sy) {
    // Each axis is checked alone: a bad value leaves that axis as it was and the other is still
    // updated.
    if (sx > 0.f && std::isfinite(sx)) scaleX_ = sx;
    if (sy > 0.f && std::isfinite(sy)) scaleY_ = sy;
}

Vec2 PointerInput::toOutput(float windowX, float windowY) const { return Vec2(windowX * scaleX_, windowY * scaleY_); }

Vec2 PointerInput::toDesign(float windowX, float windowY) const {
    return Director::getInstance()->convertFrameToDesign(box_.toFrame(toOutput(windowX, windowY)));
}

bool PointerInput::onFrame(float windowX, float windowY) const {
    return !boxSet_ || box_.contains(toOutput(windowX, windowY));
}

void PointerInput::buttonDown(float windowX, float windowY) {
    if (!onFrame(windowX, windowY)) return;
    last_ = toDesign(windowX, windowY);
    down_ = true;
    Director::getInstance()->getEventDispatcher()->handleTouchBegan(kTouchId, last_);
}

void PointerInput::motion(float windowX, float windowY) {
    if (!down_) return;
    const Vec2 p = toDesign(windowX, windowY);
    if (p == last_) return;  // sub-pixel jitter of a high-rate mouse is no move
    last_ = p;
    Director::getInstance()->getEventDispatcher()->handleTouchMoved(kTouchId, p);
}

void PointerInput::buttonUp(float windowX, float windowY) {
    if (!down_) return;
    // Cleared before the dispatch, so a handler that leads to cancel() finds no touch left to
    // cancel.
    down_ = false;
    last_ = toDesign(windowX, windowY);
    Director::getInstance()->getEventDispatcher()->handleTouchEnded(kTouchId, last_);
}

void PointerInput::cancel() {
    if (!down_) return;
    down_ = false;
    // There is no mouse position to go by here, so the touch is cancelled at the last one
    // reported.
    Director::getInstance()->getEventDispatcher()->handleTouchCancelled(kTouchId, last_);
}

}  // namespace qv::backend
