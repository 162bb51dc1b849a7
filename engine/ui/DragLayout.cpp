#include "engine/ui/DragLayout.h"

namespace qv::ui {

bool DragLayout::onTouchBegan(Touch* touch, Event* event) {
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
