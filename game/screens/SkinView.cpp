/*
 * Holds the gallery pages in a PageView and shows or hides them as a whole. init prepares each
 * page by create, initWithChapter and restView, in that order because restView fills the cells
 * made before it, and leaves the view hidden. resetView refreshes the pages and shows the view;
 * onLeft hides it.
 */
#include "game/screens/SkinView.h"

#include "engine/core/Log.h"
#include "engine/ui/PageView.h"
#include "game/screens/SkinLayer.h"
#include "game/shell/Utils.h"

bool SkinView::init() {
    if (!BaseFrame::init()) return false;
    pages_ = qv::ui::PageView::create();
    if (!pages_) return false;
    pages_->setContentSize(Utils::getInstance()->getVisibleSize());
    pages_->setPosition(visibleOrigin_);
    addChild(pages_);
    for (int page = 1; page <= kPageCount; ++page) {
        SkinLayer* layer = SkinLayer::create(this);
        if (!layer) continue;
        layer->initWithChapter(page);
        layer->restView();
        pages_->addPage(layer);
        layers_.push_back(layer);
    }
    // Keeps current_ in step with page changes made in the PageView itself, so turnPage counts
    // from the right page.
    pages_->addEventListener([this](qv::Ref*, qv::ui::PageView::EventType) {
        current_ = static_cast<int>(pages_->getCurrentPageIndex());
    });
    setVisible(false);
    return true;
}

SkinLayer* SkinView::getPage(int index) const {
    return index >= 0 && index < static_cast<int>(layers_.size()) ? layers_[static_cast<size_t>(index)] : nullptr;
}

void SkinView::turnPage(int by) {
    const int to = current_ + by;
    // From page 0 a step of -1 gives -1 and is ignored.
    if (to < 0 || to >= static_cast<int>(layers_.size())) return;
    current_ = to;
    pages_->scrollToPage(static_cast<size_t>(to));
}

void SkinView::resetView() {
    for (SkinLayer* layer : layers_) layer->restView();
    setVisible(true);
    QV_LOG("=============周期函数===猫猫图鉴界面:resetView");
}

void SkinView::onLeft() {
    setVisible(false);
    QV_LOG("=============周期函数===猫猫图鉴界面:onLeft");
}

// Going through resetView also makes the view visible.
void SkinView::updateOnlieProfit() { resetView(); }
