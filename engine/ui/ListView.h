// A vertical list: items stacked top to bottom in an inner container that scrolls inside the
// list's rectangle (clipped by default). Dragging scrolls it (no inertia, no bounce); a drag
// that starts on an item cancels that item's click. Percent positions follow the usual engines:
// 0 shows the top of the list, 100 its bottom.
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/DragLayout.h"
#include "engine/ui/ScrollTracker.h"

namespace qv::ui {

class ListView : public DragLayout {
public:
    enum class Gravity { Left, Right, CenterHorizontal };

    ListView() = default;  // use create()
    static ListView* create();

    void pushBackCustomItem(Widget* item);
    void insertCustomItem(Widget* item, size_t index);
    void removeItem(size_t index);
    void removeLastItem();
    void removeAllItems();
    // Items in order; an item removed from the list by other means drops out.
    std::vector<Widget*> getItems() const;
    Widget* getItem(size_t index) const;
    size_t getItemCount() const;
    // -1 when the widget is not an item.
    long getIndex(const Widget* item) const;

    void setItemsMargin(float margin);
    float getItemsMargin() const { return margin_; }
    void setGravity(Gravity gravity);

    Size getInnerContainerSize() const;
    // Re-stacks the items (after an item changed its size).
    void doLayout();

    // Immediate moves; percent is clamped to 0..100.
    void jumpToTop() { jumpToPercentVertical(0.f); }
    void jumpToBottom() { jumpToPercentVertical(100.f); }
    void jumpToPercentVertical(float percent);
    // An animated move over seconds, advanced by the frame loop.
    void scrollToPercentVertical(float percent, float seconds);
    void scrollToTop(float seconds) { scrollToPercentVertical(0.f, seconds); }
    void scrollToBottom(float seconds) { scrollToPercentVertical(100.f, seconds); }
    float getScrolledPercentVertical() const;
    // How far the list is scrolled down from its top, in design units.
    float getScrollOffset() const { return offset_; }
    bool isScrolling() const { return tracker_.dragging || animating_; }

    void setContentSize(const Size& size) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

protected:
    void handleDrag(TouchEventType type, Widget* sender, Touch* touch) override;
    void adoptWidget(Widget* widget, int localZOrder) override;

private:
    float maxOffset() const;
    void setOffset(float offset);
    void stopAnimation();
    void prune() const;

    mutable std::vector<RefPtr<Widget>> items_;
    float margin_ = 0.f;
    Gravity gravity_ = Gravity::Left;
    float offset_ = 0.f;  // scrolled down from the top
    ScrollTracker tracker_;
    bool animating_ = false;
    float animFrom_ = 0.f, animTo_ = 0.f, animElapsed_ = 0.f, animDuration_ = 0.f;
};

}  // namespace qv::ui
