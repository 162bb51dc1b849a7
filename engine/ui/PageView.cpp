/*
 * Lays pages side by side in the container inner_, one view width apart, and shows one by sliding
 * the container left by offset_. current_ is the page settled on: a drag or a running animation
 * moves offset_ alone, and current_ follows when animateTo() settles. A released drag and
 * scrollToPage() both end in animateTo(), which reports a turned page through callback_. pages_
 * gives the order, with prune() dropping pages that have left inner_.
 */
#include "engine/ui/PageView.h"

#include <algorithm>
#include <cmath>

namespace qv::ui {

namespace {
const char* const kScrollKey = "qv.pageview.scroll";
}  // namespace

PageView* PageView::create() { return createAutoreleased<PageView>(); }

// The z-order is not used; a page's place comes from its index in pages_.
void PageView::adoptWidget(Widget* widget, int /*localZOrder*/) { addPage(widget); }

void PageView::prune() const {
    pages_.erase(std::remove_if(pages_.begin(), pages_.end(),
                                [this](const RefPtr<Widget>& w) { return w->getParent() != inner_.get(); }),
                 pages_.end());
}

void PageView::insertPage(Widget* page, size_t index) {
    if (!page || page == this) return;
    prune();
    if (page->getParent() == inner_.get()) return;
    if (page->getParent()) page->removeFromParentAndCleanup(false);
    pages_.insert(pages_.begin() + static_cast<long>(std::min(index, pages_.size())), RefPtr<Widget>(page));
    // The page must be a child of inner_ before layoutPages() runs, since the prune() there
    // removes entries with another parent.
    inner_->addChild(page);
    layoutPages();
}

// Only the parent link is cut here; the entry in pages_ goes when layoutPages() prunes. A null
// page, as removePageAtIndex() passes for an index out of range, just causes a new layout.
void PageView::removePage(Widget* page) {
    if (page && page->getParent() == inner_.get()) inner_->removeChild(page, true);
    layoutPages();
}

void PageView::removePageAtIndex(size_t index) { removePage(getItem(index)); }

void PageView::removeAllPages() {
    prune();
    for (auto& p : pages_) inner_->removeChild(p.get(), true);
    pages_.clear();
    layoutPages();
}

std::vector<Widget*> PageView::getPages() const {
    prune();
    std::vector<Widget*> out;
    for (const auto& p : pages_) out.push_back(p.get());
    return out;
}

Widget* PageView::getItem(size_t index) const {
    prune();
    return index < pages_.size() ? pages_[index].get() : nullptr;
}

size_t PageView::getPageCount() const {
    prune();
    return pages_.size();
}

// With a view 400 wide and three pages, inner_ is 1200 wide and the pages' left edges lie at 0,
// 400 and 800. Pages keep their own size. With no pages inner_ is still one view wide.
void PageView::layoutPages() {
    if (!inner_) return;
    prune();
    const Size view = getContentSize();
    inner_->setContentSize(Size(view.width * static_cast<float>(std::max<size_t>(pages_.size(), 1)), view.height));
    for (size_t i = 0; i < pages_.size(); ++i) {
        Widget* page = pages_[i].get();
        const Size s = page->getContentSize();
        const Vec2 anchor = page->isIgnoreAnchorPointForPosition() ? Vec2() : page->getAnchorPoint();
        page->setPosition(view.width * static_cast<float>(i) + anchor.x * s.width * page->getScaleX(),
                          anchor.y * s.height * page->getScaleY());
    }
    // Keeps current_ a valid index after removals: on page 2 of three, losing one page moves it to
    // 1. callback_ is not called for this.
    if (current_ >= pages_.size()) current_ = pages_.empty() ? 0 : pages_.size() - 1;
    // While an animation runs it owns the offset, and snapping to current_ here would throw the
    // view back to the page being left.
    if (!animating_) setOffset(view.width * static_cast<float>(current_));
}

// The offset at which the last page fills the view: 800 for three pages of 400.
float PageView::maxOffset() const {
    prune();
    return pages_.empty() ? 0.f : getContentSize().width * static_cast<float>(pages_.size() - 1);
}

void PageView::setOffset(float offset) {
    offset_ = std::clamp(offset, 0.f, maxOffset());
    if (inner_) inner_->setPosition(-offset_, 0.f);
}

// An immediate move that does not call callback_. The animation is stopped first, or its next tick
// would overwrite the offset set here.
void PageView::setCurrentPageIndex(size_t index) {
    stopAnimation();
    prune();
    if (pages_.empty()) return;
    current_ = std::min(index, pages_.size() - 1);
    setOffset(getContentSize().width * static_cast<float>(current_));
}

void PageView::scrollToPage(size_t index) {
    prune();
    if (pages_.empty()) return;
    animateTo(std::min(index, pages_.size() - 1));
}

// The caller must pass an index that is in range. An animation already running is replaced, and
// the new one starts from wherever the offset is now.
void PageView::animateTo(size_t index) {
    stopAnimation();
    const float width = getContentSize().width;
    animFrom_ = offset_;
    animTo_ = width * static_cast<float>(index);
    animPage_ = index;
    animElapsed_ = 0.f;
    // Time goes with distance, so the speed stays the same: from offset 100 to page 1 at width 400
    // is 300 / 400, or 0.75 of kPageScrollSeconds. No distance or no width gives 0, which settles
    // at once below.
    animDuration_ = width > 0.f ? std::fabs(animTo_ - animFrom_) / width * kPageScrollSeconds : 0.f;
    const auto settle = [this]() {
        stopAnimation();
        setOffset(animTo_);
        // Compared before current_ is overwritten. Sliding back to the same page after a short
        // drag therefore raises no event, and the callback already sees the new page as current.
        const bool turned = animPage_ != current_;
        current_ = animPage_;
        if (turned && callback_) {
            // Keeps the view alive until the callback returns, even if the callback drops the last
            // other reference to it.
            RefPtr<PageView> keep(this);
            callback_(this, EventType::TURNING);
        }
    };
    if (animDuration_ <= 0.f) {
        settle();
        return;
    }
    animating_ = true;
    schedule(
        [this, settle](float dt) {
            animElapsed_ += dt;
            const float t = std::min(1.f, animElapsed_ / animDuration_);
            setOffset(animFrom_ + (animTo_ - animFrom_) * t);
            if (t >= 1.f) settle();
        },
        kScrollKey);
}

void PageView::stopAnimation() {
    if (!animating_) return;
    animating_ = false;
    unschedule(kScrollKey);
}

// Page positions are multiples of the view's width, so a new size means placing them all again.
void PageView::setContentSize(const Size& size) {
    Layout::setContentSize(size);
    layoutPages();
}

void PageView::removeAllChildrenWithCleanup(bool cleanup) {
    if (!inner_) {
        Layout::removeAllChildrenWithCleanup(cleanup);
        return;
    }
    pages_.clear();
    inner_->removeAllChildrenWithCleanup(cleanup);
    layoutPages();
}

void PageView::handleDrag(TouchEventType type, Widget* sender, Touch* touch) {
    switch (type) {
        case TouchEventType::Began:
            if (tracker_.begin(touch, offset_)) stopAnimation();
            break;
        case TouchEventType::Moved:
        case TouchEventType::Ended:
        case TouchEventType::Canceled: {
            if (!tracker_.follows(touch)) break;
            if (tracker_.move(touch)) {
                if (sender && sender != this) sender->abandonTouch();
                // Subtracted because offset_ grows as the content moves left: dragging 50 to the
                // left raises it by 50.
                setOffset(tracker_.startOffset - (tracker_.location.x - tracker_.began.x));
            }
            if (type == TouchEventType::Moved) break;
            // Both values are taken before end() closes the tracking, as the choice of page below
            // depends on them.
            const bool dragged = tracker_.dragging;
            const float dx = tracker_.began.x - tracker_.location.x;
            tracker_.end();
            if (!dragged) break;
            size_t target = current_;
            // A page turns when the drag covers more than a quarter of the width. At 400 wide, a
            // release 120 to the left on page 1 of three goes to page 2, while 80 slides back to
            // page 1. A canceled touch slides back however far it went. The bounds tests keep the
            // target within the pages and the unsigned index from going below 0.
            const float threshold = getContentSize().width * 0.25f;
            if (type == TouchEventType::Ended && dx > threshold && current_ + 1 < getPageCount()) ++target;
            else if (type == TouchEventType::Ended && dx < -threshold && current_ > 0) --target;
            animateTo(target);
            break;
        }
    }
}

}  // namespace qv::ui
