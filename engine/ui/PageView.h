// Pages side by side, one page-width apart, shown one at a time. Dragging sideways moves them;
// on release a drag of more than a quarter of the width turns to the neighbouring page,
// otherwise the page springs back. scrollToPage moves there over the frame loop; the listener
// hears a page turn (TURNING) once the move has settled on a new page.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/DragLayout.h"
#include "engine/ui/ScrollTracker.h"

namespace qv::ui {

class PageView : public DragLayout {
public:
    enum class EventType { TURNING };
    using Callback = std::function<void(Ref* sender, EventType type)>;
    // Seconds to scroll a whole page width.
    static constexpr float kPageScrollSeconds = 0.3f;

    PageView() = default;  // use create()
    static PageView* create();

    void addPage(Widget* page) { insertPage(page, pages_.size()); }
    void insertPage(Widget* page, size_t index);
    void removePage(Widget* page);
    void removePageAtIndex(size_t index);
    void removeAllPages();
    std::vector<Widget*> getPages() const;
    std::vector<Widget*> getItems() const { return getPages(); }
    Widget* getItem(size_t index) const;
    size_t getPageCount() const;

    size_t getCurrentPageIndex() const { return current_; }
    // Shows the page at once (no event).
    void setCurrentPageIndex(size_t index);
    void scrollToPage(size_t index);

    void addEventListener(Callback callback) { callback_ = std::move(callback); }

    void setContentSize(const Size& size) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

protected:
    void handleDrag(TouchEventType type, Widget* sender, Touch* touch) override;
    void adoptWidget(Widget* widget, int localZOrder) override;

private:
    void prune() const;
    void layoutPages();
    float maxOffset() const;
    void setOffset(float offset);
    void animateTo(size_t index);
    void stopAnimation();

    mutable std::vector<RefPtr<Widget>> pages_;
    size_t current_ = 0;
    float offset_ = 0.f;  // scrolled right, in design units
    ScrollTracker tracker_;
    Callback callback_;
    bool animating_ = false;
    float animFrom_ = 0.f, animTo_ = 0.f, animElapsed_ = 0.f, animDuration_ = 0.f;
    size_t animPage_ = 0;
};

}  // namespace qv::ui
