/*
 * Redirects what is added to the layout into its inner container and funnels touches into
 * handleDrag(). The layout's own touches arrive through the onTouch overrides, those on child
 * widgets through interceptTouchEvent(); the subclass tells them apart by sender.
 */
#include "engine/ui/DragLayout.h"

namespace qv::ui {

bool DragLayout::init() {
    if (!Layout::init()) return false;
    setClippingEnabled(true);
    inner_ = Layout::create();
    if (!inner_) return false;
    Layout::doAddChild(inner_.get(), 0, INVALID_TAG, std::string(), false, false);
    setTouchEnabled(true);
    return true;
}

void DragLayout::doAddChild(Node* child, int localZOrder, int tag, const std::string& name, bool setTag,
                            bool setName) {
    // The container itself, and anything added before init() has made it, goes into the layout
    // directly; otherwise the container would be added to itself.
    if (!inner_ || child == inner_.get()) {
        Layout::doAddChild(child, localZOrder, tag, name, setTag, setName);
        return;
    }
    if (!child) return;
    // Tag and name are set here because adoptWidget() and the addChild call below are given only
    // the z-order.
    if (setTag) child->setTag(tag);
    if (setName) child->setName(name);
    if (auto* w = dynamic_cast<Widget*>(child))
        adoptWidget(w, localZOrder);
    else
        inner_->addChild(child, localZOrder);
}

bool DragLayout::onTouchBegan(Touch* touch, Event* event) {
    // A touch the base class refuses starts no drag.
    if (!Layout::onTouchBegan(touch, event)) return false;
    handleDrag(TouchEventType::Began, this, touch);
    return true;
}

void DragLayout::onTouchMoved(Touch* touch, Event* event) {
    Layout::onTouchMoved(touch, event);
    handleDrag(TouchEventType::Moved, this, touch);
}

void DragLayout::onTouchEnded(Touch* touch, Event* event) {
    Layout::onTouchEnded(touch, event);
    handleDrag(TouchEventType::Ended, this, touch);
}

void DragLayout::onTouchCancelled(Touch* touch, Event* event) {
    Layout::onTouchCancelled(touch, event);
    handleDrag(TouchEventType::Canceled, this, touch);
}

void DragLayout::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    handleDrag(type, sender, touch);
    Layout::interceptTouchEvent(type, sender, touch);
}

}  // namespace qv::ui
