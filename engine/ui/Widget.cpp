/*
 * Gives scene nodes touch handling, press states and automatic sizing. Enabling touch registers a
 * listener whose callbacks lead to the onTouch methods; hit_ marks a touch accepted by
 * onTouchBegan, and the later handlers do nothing without it. Each event goes up to the container
 * widgets before this widget's own callback runs, so a container can call abandonTouch and turn a
 * click into a cancel. Sizing works apart from this: while ignoreSize_ is set, the size follows
 * getVirtualRendererSize.
 */
#include "engine/ui/Widget.h"

#include "engine/scene/DrawList.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/core/EventListener.h"

namespace qv::ui {

Widget* Widget::create() { return createAutoreleased<Widget>(); }

Widget::~Widget() {
    // The listener's callbacks capture this, so they must be gone from the dispatcher before the
    // widget's memory is.
    unregisterListener();
}

bool Widget::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// ----- touch -----

void Widget::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    if (enabled) registerListener();
    else unregisterListener();
}

void Widget::setSwallowTouches(bool swallow) {
    swallow_ = swallow;
    // The listener exists only while touch is enabled. Otherwise the stored flag waits for
    // registerListener to apply it.
    if (listener_) listener_->setSwallowTouches(swallow);
}

void Widget::registerListener() {
    if (listener_) return;
    listener_ = EventListenerTouchOneByOne::create();
    // This reference belongs to the widget and is balanced by the release in unregisterListener.
    listener_->retain();
    listener_->setSwallowTouches(swallow_);
    listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
}

void Widget::unregisterListener() {
    if (!listener_) return;
    // peekInstance can give null, in which case there is no dispatcher to leave, but our reference
    // must still be released.
    if (Director* d = Director::peekInstance()) d->getEventDispatcher()->removeEventListener(listener_);
    listener_->release();
    listener_ = nullptr;
    if (highlighted_) setHighlighted(false);
    // Drops a touch in progress: any later event for it returns early.
    hit_ = false;
}

void Widget::setEnabled(bool enabled) {
    enabled_ = enabled;
    setBright(enabled);
}

void Widget::setBright(bool bright) {
    bright_ = bright;
    refreshPressState();
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    refreshPressState();
}

// Disabled looks win over pressed ones, so a widget that is not bright stays in its disabled look
// even while highlighted.
void Widget::refreshPressState() {
    if (!bright_) onPressStateChangedToDisabled();
    else if (highlighted_) onPressStateChangedToPressed();
    else onPressStateChangedToNormal();
}

bool Widget::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// Looks at ancestors only; isTouchableAt checks the widget's own flag separately.
bool Widget::isAncestorsEnabled() const {
    for (const Widget* w = getWidgetParent(); w; w = w->getWidgetParent())
        if (!w->isEnabled()) return false;
    return true;
}

// The point must lie inside every clipping ancestor, so a list item scrolled out of view cannot be
// touched. The walk starts at the parent: the widget's own clipping plays no part.
bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    for (const Node* n = getParent(); n; n = n->getParent()) {
        const auto* w = dynamic_cast<const Widget*>(n);
        if (!w || !w->isClippingEnabled()) continue;
        // The same rectangle the draw list clips to.
        const Rect clip = transformRect(w->getNodeToWorldTransform(), Rect(Vec2(), w->getContentSize()));
        if (!clip.containsPoint(worldPoint)) return false;
    }
    return true;
}

bool Widget::isTouchableAt(const Vec2& worldPoint) const {
    return touchEnabled_ && enabled_ && isRunning() && isVisibleInTree() && isAncestorsEnabled() &&
           hitTest(worldPoint) && isClippingParentContainsPoint(worldPoint);
}

// Skips plain nodes in between, so a button inside a Node inside a ListView still finds the list.
Widget* Widget::getWidgetParent() const {
    for (Node* n = getParent(); n; n = n->getParent())
        if (auto* w = dynamic_cast<Widget*>(n)) return w;
    return nullptr;
}

void Widget::propagateTouchEvent(TouchEventType type, Touch* touch) {
    if (!propagate_) return;
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(type, this, touch);
}

// By default the event just climbs on, with the original sender kept, so that an overriding
// container knows which widget was touched. propagate_ is asked only of the sender, not of the
// widgets on the way up.
void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(type, sender, touch);
}

// Claims the touch only if the widget can be touched at that point. hit_ is cleared first so that
// a refused touch leaves nothing behind from an earlier one.
bool Widget::onTouchBegan(Touch* touch, Event*) {
    hit_ = false;
    const Vec2 p = touch->getLocation();
    if (!isTouchableAt(p)) return false;
    hit_ = true;
    abandoned_ = false;
    touchBegan_ = touchMoved_ = p;
    RefPtr<Widget> keep(this);  // a callback may remove this widget from the tree
    setHighlighted(true);
    propagateTouchEvent(TouchEventType::Began, touch);
    if (touchCallback_) touchCallback_(this, TouchEventType::Began);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event*) {
    if (!hit_) return;
    touchMoved_ = touch->getLocation();
    RefPtr<Widget> keep(this);
    // The highlight follows the finger: sliding off clears it and sliding back restores it, unless
    // the touch was abandoned, which is final for that touch.
    setHighlighted(!abandoned_ && isTouchableAt(touchMoved_));
    propagateTouchEvent(TouchEventType::Moved, touch);
    if (touchCallback_) touchCallback_(this, TouchEventType::Moved);
}

void Widget::onTouchEnded(Touch* touch, Event*) {
    if (!hit_) return;
    touchEnded_ = touch->getLocation();
    RefPtr<Widget> keep(this);
    // Containers see the end first: one may decide the touch was a drag.
    propagateTouchEvent(TouchEventType::Ended, touch);
    // Ended inside, and still enabled, touch-enabled and visible: that is a click.
    const bool click = highlighted_ && !abandoned_ && isTouchableAt(touchEnded_);
    // State is reset before the callbacks run, so one that disables or removes this widget finds
    // no touch still in progress.
    hit_ = false;
    setHighlighted(false);
    if (click) releaseUp();
    else cancelUp();
}

void Widget::onTouchCancelled(Touch* touch, Event*) {
    if (!hit_) return;
    RefPtr<Widget> keep(this);
    propagateTouchEvent(TouchEventType::Canceled, touch);
    hit_ = false;
    setHighlighted(false);
    cancelUp();
}

// Called to take the click away while the touch goes on. hit_ stays set, so moves and the end
// still reach the containers, and a drag can continue; the end then comes out as Canceled instead
// of a click.
void Widget::abandonTouch() {
    if (!hit_) return;
    abandoned_ = true;
    setHighlighted(false);
}

// The touch callback hears Ended before the click callback runs.
void Widget::releaseUp() {
    if (touchCallback_) touchCallback_(this, TouchEventType::Ended);
    if (clickCallback_) clickCallback_(this);
}

void Widget::cancelUp() {
    if (touchCallback_) touchCallback_(this, TouchEventType::Canceled);
}

// ----- size -----

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    ignoreSize_ = ignore;
    updateContentSizeFromRenderer();
}

// An explicit size ends automatic sizing until ignoreContentAdaptWithSize(true) is called again.
void Widget::setContentSize(const Size& size) {
    ignoreSize_ = false;
    Node::setContentSize(size);
}

void Widget::updateContentSizeFromRenderer() {
    // Calls the Node version on purpose: this class's setContentSize would clear ignoreSize_, and
    // the size would stop following the content after the first update.
    if (ignoreSize_) Node::setContentSize(getVirtualRendererSize());
}

}  // namespace qv::ui
