// A clipped layout that scrolls an inner container of widgets (a list, a page view) and follows
// drags over itself and over those widgets: every touch phase it sees, and every phase a child
// widget passes up, goes to one handler.
#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Layout.h"

namespace qv::ui {

class DragLayout : public Layout {
public:
    bool init() override;
    Layout* getInnerContainer() const { return inner_.get(); }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

protected:
    // sender is this layout for its own touches, else the child widget the touch is on.
    virtual void handleDrag(TouchEventType type, Widget* sender, Touch* touch) = 0;
    // A widget added to the layout becomes one of its entries; other nodes join the container.
    virtual void adoptWidget(Widget* widget, int localZOrder) = 0;
    void doAddChild(Node* child, int localZOrder, int tag, const std::string& name, bool setTag,
                    bool setName) override;

    RefPtr<Layout> inner_;  // a child, held too so emptying the view cannot free it
};

}  // namespace qv::ui
