/*
 * Feeds one mouse to the Director's event dispatcher as a single touch, so at most one is open at
 * a time. A press opens it and sets the flag without which motion, release and cancel return
 * early.
 */
#include "engine/backend/sdl/PointerInput.h"

#include "engine/core/Director.h"
#include "engine/core/EventDispatcher.h"

namespace qv::sdl {

void PointerInput::setWindowToFrameScale(float sx, float sy) {
    if (sx > 0.f) scaleX_ = sx;
    if (sy > 0.f) scaleY_ = sy;
}

Vec2 PointerInput::toDesign(float windowX, float windowY) const {
    // Scaling comes first because the Director expects frame pixels: at scale 2, window point
    // (100, 50) goes in as (200, 100).
    return Director::getInstance()->convertFrameToDesign(Vec2(windowX * scaleX_, windowY * scaleY_));
}

void PointerInput::buttonDown(float windowX, float windowY) {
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
    // Cleared before dispatching, so a handler that calls cancel() cannot end the touch twice.
    down_ = false;
    last_ = toDesign(windowX, windowY);
    Director::getInstance()->getEventDispatcher()->handleTouchEnded(kTouchId, last_);
}

void PointerInput::cancel() {
    if (!down_) return;
    down_ = false;
    Director::getInstance()->getEventDispatcher()->handleTouchCancelled(kTouchId, last_);
}

}  // namespace qv::sdl
