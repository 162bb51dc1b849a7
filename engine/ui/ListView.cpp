/*
 * Stacks widgets from top to bottom in the container inner_ and scrolls by moving that container.
 * Changes to the items, margin, gravity or size end in doLayout(), which sizes inner_, places the
 * items and re-applies the scroll offset. Drags, jumps and animated moves all go through
 * setOffset(), which clamps offset_ and positions inner_. items_ holds the order and a reference
 * to each widget, but the parent link decides membership: prune() drops entries no longer parented
 * to inner_, so it runs before items_ is counted or indexed.
 */
#include "engine/ui/ListView.h"

#include <algorithm>
#include <cmath>

namespace qv::ui {

namespace {
const char* const kScrollKey = "qv.listview.scroll";

// The room an item takes in its parent. Scale is taken without its sign, so an item flipped with
// scale -1 still counts its full height.
Size scaledSize(const Node* n) {
    const Size s = n->getContentSize();
    return Size(s.width * std::fabs(n->getScaleX()), s.height * std::fabs(n->getScaleY()));
}
}  // namespace

ListView* ListView::create() { return createAutoreleased<ListView>(); }

// A widget handed over this way goes to the end of the list. The z-order does not affect its place
// in the stack, which follows items_.
void ListView::adoptWidget(Widget* widget, int localZOrder) {
    pushBackCustomItem(widget);
    if (localZOrder != 0) widget->setLocalZOrder(localZOrder);
}

// Const because the getters call it too, which is why items_ is mutable. The references in items_
// keep a widget alive after it left inner_, so asking for its parent here is valid.
void ListView::prune() const {
    items_.erase(std::remove_if(items_.begin(), items_.end(),
                                [this](const RefPtr<Widget>& w) { return w->getParent() != inner_.get(); }),
                 items_.end());
}

void ListView::pushBackCustomItem(Widget* item) { insertCustomItem(item, items_.size()); }

void ListView::insertCustomItem(Widget* item, size_t index) {
    if (!item || item == this) return;
    prune();
    if (item->getParent() == inner_.get()) return;  // already an item
    if (item->getParent()) item->removeFromParentAndCleanup(false);
    // An index past the end appends: 9 in a list of three inserts at 3.
    items_.insert(items_.begin() + static_cast<long>(std::min(index, items_.size())), RefPtr<Widget>(item));
    // Must come before doLayout(), whose prune() would drop the new entry while inner_ is not yet
    // its parent.
    inner_->addChild(item);
    doLayout();
}

void ListView::removeItem(size_t index) {
    prune();
    if (index >= items_.size()) return;
    // Holds the item across the erase, which gives up the list's own reference before
    // removeChild() needs the pointer.
    RefPtr<Widget> item = items_[index];
    items_.erase(items_.begin() + static_cast<long>(index));
    inner_->removeChild(item.get(), true);
    doLayout();
}

void ListView::removeLastItem() {
    prune();
    if (!items_.empty()) removeItem(items_.size() - 1);
}

void ListView::removeAllItems() {
    prune();
    for (auto& item : items_) inner_->removeChild(item.get(), true);
    items_.clear();
    doLayout();
}

std::vector<Widget*> ListView::getItems() const {
    prune();
    std::vector<Widget*> out;
    out.reserve(items_.size());
    for (const auto& item : items_) out.push_back(item.get());
    return out;
}

Widget* ListView::getItem(size_t index) const {
    prune();
    return index < items_.size() ? items_[index].get() : nullptr;
}

size_t ListView::getItemCount() const {
    prune();
    return items_.size();
}

long ListView::getIndex(const Widget* item) const {
    prune();
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item) return static_cast<long>(i);
    return -1;
}

void ListView::setItemsMargin(float margin) {
    margin_ = margin;
    doLayout();
}

void ListView::setGravity(Gravity gravity) {
    gravity_ = gravity;
    doLayout();
}

Size ListView::getInnerContainerSize() const { return inner_ ? inner_->getContentSize() : Size(); }

// With a view 300 high, items of 100, 150 and 100 and a margin of 10, the total is 370. inner_
// becomes 370 high and the items' lower edges land at 270, 110 and 0. When the items need less
// than the view, inner_ takes the view's height, so they still hang from the top.
void ListView::doLayout() {
    if (!inner_) return;
    prune();
    const Size view = getContentSize();
    float total = 0.f;
    for (const auto& item : items_) total += scaledSize(item.get()).height;
    // Margins lie only between items; the check also keeps size() - 1 from wrapping on an empty
    // list.
    if (!items_.empty()) total += margin_ * static_cast<float>(items_.size() - 1);
    inner_->setContentSize(Size(view.width, std::max(view.height, total)));

    float top = inner_->getContentSize().height;
    for (const auto& ref : items_) {
        Widget* item = ref.get();
        const Size s = scaledSize(item);
        float left = 0.f;
        if (gravity_ == Gravity::Right) left = view.width - s.width;
        else if (gravity_ == Gravity::CenterHorizontal) left = (view.width - s.width) * 0.5f;
        // setPosition() places the anchor point, so the anchor's share of the size is added to the
        // wanted lower-left corner.
        const Vec2 anchor = item->isIgnoreAnchorPointForPosition() ? Vec2() : item->getAnchorPoint();
        item->setPosition(left + anchor.x * s.width, top - s.height + anchor.y * s.height);
        top -= s.height + margin_;
    }
    // The heights may have changed, so the old offset is clamped to the new range and inner_ is
    // moved to match.
    setOffset(offset_);
}

float ListView::maxOffset() const {
    return inner_ ? std::max(0.f, inner_->getContentSize().height - getContentSize().height) : 0.f;
}

// For a 300 high view and a 370 high container, offset 0 puts inner_ at y -70 with the tops level,
// and the largest offset, 70, puts it at 0 with the bottoms level.
void ListView::setOffset(float offset) {
    offset_ = std::clamp(offset, 0.f, maxOffset());
    if (inner_) inner_->setPosition(0.f, getContentSize().height - inner_->getContentSize().height + offset_);
}

void ListView::jumpToPercentVertical(float percent) {
    stopAnimation();
    doLayout();
    // NaN is not equal to itself, so it is turned into 0 here instead of passing through the
    // clamp.
    const float p = percent == percent ? std::clamp(percent, 0.f, 100.f) : 0.f;
    setOffset(maxOffset() * p / 100.f);
}

void ListView::scrollToPercentVertical(float percent, float seconds) {
    // Written as a negation so that NaN, like zero and negative times, becomes an immediate jump.
    if (!(seconds > 0.f)) {
        jumpToPercentVertical(percent);
        return;
    }
    stopAnimation();
    doLayout();
    const float p = percent == percent ? std::clamp(percent, 0.f, 100.f) : 0.f;
    animFrom_ = offset_;
    animTo_ = maxOffset() * p / 100.f;
    animElapsed_ = 0.f;
    animDuration_ = seconds;
    animating_ = true;
    schedule(
        [this](float dt) {
            animElapsed_ += dt;
            // Capped at 1, so a long frame lands on the target instead of passing it.
            const float t = std::min(1.f, animElapsed_ / animDuration_);
            setOffset(animFrom_ + (animTo_ - animFrom_) * t);
            if (t >= 1.f) stopAnimation();
        },
        kScrollKey);
}

void ListView::stopAnimation() {
    if (!animating_) return;
    animating_ = false;
    unschedule(kScrollKey);
}

float ListView::getScrolledPercentVertical() const {
    const float m = maxOffset();
    return m > 0.f ? offset_ / m * 100.f : 0.f;
}

void ListView::setContentSize(const Size& size) {
    Layout::setContentSize(size);
    doLayout();
}

// Items are children of inner_, not of the list, so removing one through the list has to be sent
// there. doLayout() then prunes its entry and closes the gap.
void ListView::removeChild(Node* child, bool cleanup) {
    if (inner_ && child && child != inner_.get() && child->getParent() == inner_.get()) {
        inner_->removeChild(child, cleanup);
        doLayout();
        return;
    }
    Layout::removeChild(child, cleanup);
}

// Empties inner_ but keeps the container itself, which later items still need.
void ListView::removeAllChildrenWithCleanup(bool cleanup) {
    if (!inner_) {
        Layout::removeAllChildrenWithCleanup(cleanup);
        return;
    }
    items_.clear();
    inner_->removeAllChildrenWithCleanup(cleanup);
    doLayout();
}

void ListView::handleDrag(TouchEventType type, Widget* sender, Touch* touch) {
    switch (type) {
        case TouchEventType::Began:
            if (tracker_.begin(touch, offset_)) stopAnimation();
            break;
        case TouchEventType::Moved:
        case TouchEventType::Ended:
        case TouchEventType::Canceled:
            if (!tracker_.follows(touch)) break;
            if (tracker_.move(touch)) {
                // A drag: the touch scrolls the list and is no press of the item it began on.
                if (sender && sender != this) sender->abandonTouch();
                // Measured from where the touch began, not from the last move. y grows upwards, so
                // dragging up by 40 from offset 10 gives 50, which shows lower items.
                setOffset(tracker_.startOffset + (tracker_.location.y - tracker_.began.y));
            }
            if (type != TouchEventType::Moved) tracker_.end();
            break;
    }
}

}  // namespace qv::ui
