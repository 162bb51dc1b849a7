// A layout that follows drags over itself and over its own widgets (a list, a page view): every
// touch phase it sees, and every phase a child widget passes up, goes to one handler.
#pragma once

#include "engine/ui/Layout.h"

namespace qv::ui {

class DragLayout : public Layout {
public:
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

protected:
    // sender is this layout for its own touches, else the child widget the touch is on.
    virtual void handleDrag(TouchEventType type, Widget* sender, Touch* touch) = 0;
};

}  // namespace qv::ui
