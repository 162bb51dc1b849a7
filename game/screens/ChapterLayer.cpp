/*
 * Turns chapters by sliding a strip of three panels and refilling them. current_ and slot_ say
 * which chapter is shown and in which panel, and resetView(chapter, slot) fills the pages from
 * them and puts the strip at rest. A drag collects its distance in dragged_ for updatEndOperation,
 * while page jumps go through jumpToPageByOffV; both slide with moveStripTo, whose closing step
 * can refill the pages. finishSettle completes such a slide early and has to run before a new
 * touch or jump reads the state. Video results unlock chapters through ConfigData and refresh the
 * pages on show.
 */
#include "game/screens/ChapterLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/ActionInstant.h"
#include "engine/scene/ActionInterval.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/Layout.h"
#include "game/data/ConfigData.h"
#include "game/screens/TopTouchLayer.h"
#include "game/shell/Utils.h"

bool ChapterLayer::init() {
    if (!BaseFrame::init()) return false;
    const float w = visibleSize_.width;

    // What shows in the gaps between pages while they slide.
    qv::LayerColor* backdrop = qv::LayerColor::create(qv::Color4B(74, 52, 82, 255), w, visibleSize_.height);
    backdrop->setPosition(visibleOrigin_);
    addChild(backdrop, -2);

    strip_ = qv::ui::Layout::create();
    strip_->setName("strip");
    strip_->setAnchorPoint(qv::Vec2(0.f, 0.f));
    // With a width of 720 the strip is 720 * 3 + 60 = 2220 wide, and the panels start at 0, 750
    // and 1500.
    strip_->setContentSize(qv::Size(w * 3.f + kPanelGap * 2.f, visibleSize_.height));
    strip_->setPosition(visibleOrigin_);
    addChild(strip_);
    for (size_t k = 0; k < panels_.size(); ++k) {
        qv::ui::Layout* panel = qv::ui::Layout::create();
        panel->setAnchorPoint(qv::Vec2(0.f, 0.f));
        panel->setContentSize(visibleSize_);
        panel->setPosition(static_cast<float>(k) * (w + kPanelGap), 0.f);
        strip_->addChild(panel);
        panels_[k] = panel;
    }

    touch_ = TopTouchLayer::create(this);
    if (!touch_) return false;
    addChild(touch_, kTouchZ);

    // The pages stay out of the tree until resetView(chapter, slot) puts them in their panels; the
    // references in pages_ keep them alive until then.
    for (auto& page : pages_) {
        page = MiniLayer::create();
        if (!page) return false;
        page->setPageVeiw(this);
    }
    setVisible(false);
    return true;
}

int ChapterLayer::getHighestChapter() const { return std::max(0, ConfigData::getInstance()->getTotalLgCpNum()); }

float ChapterLayer::getStripX() const { return strip_->getPositionX(); }

// Slots count from 1. With the origin at 0 and a width of 720, slots 1, 2 and 3 rest at 0, -750
// and -1500.
float ChapterLayer::getRestX(int slot) const {
    return visibleOrigin_.x - (visibleSize_.width + kPanelGap) * static_cast<float>(slot - 1);
}

bool ChapterLayer::isPageShown(int k) const {
    MiniLayer* page = getPage(k);
    return page && page->getParent() == panels_[static_cast<size_t>(k)] && page->isVisible();
}

// Integer division makes steps: chapters 1 to 5 need 1 video (chapter 5 gives 2900 / 3000 + 1), 6
// to 15 need 2, and chapter 16 starts the next step with 6200 / 3000 + 1 = 3.
int ChapterLayer::videosToUnlock(int chapter) { return (chapter * 300 + 1400) / 3000 + 1; }

// ---------------------------------------------------------------- showing and leaving

void ChapterLayer::setChapterNum(const int& chapter) {
    // A chapter outside the book (a damaged store value, a stale caller) shows the nearest one.
    current_ = std::clamp(chapter, lowest_, std::max(lowest_, getHighestChapter()));
    if (touch_) touch_->setListening(true);
}

void ChapterLayer::initCurMoveNum(const int& slot) { slot_ = std::clamp(slot, 1, 3); }

void ChapterLayer::resetView() {
    QV_LOG("=============周期函数===关卡界面:resetView");
    setVisible(true);
}

void ChapterLayer::resetView(const int& wanted, const int& slot) {
    // Each page is detached before it is added again below; pages_ keeps it alive in between.
    for (qv::ui::Layout* panel : panels_) panel->removeAllChildren();
    const int highest = getHighestChapter();
    // The chapter shown is the current one, kept inside the book as setChapterNum keeps it.
    const int chapter = std::clamp(wanted, lowest_, std::max(lowest_, highest));
    current_ = chapter;
    slot_ = std::clamp(slot, 1, 3);
    // Chapter 7 in slot 2 puts 6, 7 and 8 on the strip. Chapter 1 in slot 2 leaves the first panel
    // empty, and onTouchMoved does not drag towards it.
    for (int k = 1; k <= 3; ++k) {
        const int shown = chapter - slot_ + k;
        if (shown < lowest_) continue;
        MiniLayer* page = pages_[static_cast<size_t>(k - 1)].get();
        page->resetView(shown);
        // The strip already stands at the visible origin, so the page is shifted back by the same
        // amount to line up with the screen's own origin at rest.
        page->setPosition(-visibleOrigin_.x, -visibleOrigin_.y);
        // Past the last chapter the panel holds an empty page that no drag reaches.
        page->setVisible(shown <= highest);
        panels_[static_cast<size_t>(k - 1)]->addChild(page);
    }
    strip_->setPositionX(getRestX(slot_));
    setVisible(true);
}

void ChapterLayer::onLeft() {
    finishSettle();
    moved_ = false;
    dragged_ = 0;
    removeChildByName(kTipName);
    setVisible(false);
    if (touch_) touch_->setListening(false);
    QV_LOG("=============周期函数===关卡界面:onLeft");
}

// ---------------------------------------------------------------- dragging

bool ChapterLayer::onTouchBegan(qv::Touch* touch, qv::Event* /*event*/) {
    // Comes before any position is read: completing a turn can refill the panels and move the
    // strip, and stripBeganX_ must be the settled place.
    finishSettle();
    touchBegan_ = touchLast_ = touch->getLocation();
    strip_->stopAllActions();
    stripBeganX_ = strip_->getPositionX();
    return true;
}

void ChapterLayer::onTouchMoved(qv::Touch* touch, qv::Event* /*event*/) {
    const qv::Vec2 at = touch->getLocation();
    touchLast_ = at;
    // Measured from where the touch began, not from the last move, so the strip also follows the
    // finger back.
    const int d = static_cast<int>(std::fabs(at.x - touchBegan_.x));
    if (at.x > touchBegan_.x && current_ - 1 >= lowest_) {
        strip_->setPositionX(stripBeganX_ + static_cast<float>(d));
        towardsNext_ = false;
    } else if (at.x < touchBegan_.x && current_ + 1 <= getHighestChapter()) {
        strip_->setPositionX(stripBeganX_ - static_cast<float>(d));
        towardsNext_ = true;
    } else {
        return;
    }
    moved_ = true;
    dragged_ = d;
}

void ChapterLayer::onTouchEnded(qv::Touch* /*touch*/, qv::Event* /*event*/) {
    // updatEndOperation reads dragged_, so the drag state is cleared only afterwards.
    if (moved_) updatEndOperation();
    else strip_->setPositionX(getRestX(slot_));
    dragged_ = 0;
    moved_ = false;
    touchBegan_ = touchLast_ = qv::Vec2();
}

void ChapterLayer::updatEndOperation() {
    bool edge = false;
    // A shorter drag leaves the slot alone, and the strip slides back to it. At a width of 720 the
    // limit is 230.4, so 231 whole units turn the page.
    if (static_cast<float>(dragged_) >= kTurnShare * visibleSize_.width) {
        if (!towardsNext_ && current_ - 1 >= lowest_ && slot_ > 1) {
            --current_;
            --slot_;
            edge = slot_ == 1;
        } else if (towardsNext_ && current_ + 1 <= getHighestChapter() && slot_ < 3) {
            ++current_;
            ++slot_;
            edge = slot_ == 3;
        }
    }
    // An end slot has a neighbour on one side only. Turning on from chapter 5 in slot 2 gives
    // chapter 6 in slot 3; once the slide is over, the panels are refilled with 5, 6 and 7 and
    // slot 2 is at rest.
    moveStripTo(slot_, [this, edge] {
        if (!edge) return;
        slot_ = 2;
        resetView(current_, slot_);
    });
}

void ChapterLayer::jumpToPageByOffV(int offset) {
    // A jump changes current_ only when its slide ends, so that slide is completed before the new
    // target is counted.
    finishSettle();
    const int target = current_ + offset;
    // The arrows hide at either end, but two quick taps could still turn past it.
    if (offset == 0 || target < lowest_ || target > getHighestChapter()) return;
    // A longer jump still slides no further than the end panel; the refill afterwards brings in
    // the real target.
    const int slot = std::clamp(slot_ + offset, 1, 3);
    moveStripTo(slot, [this, offset, slot] {
        slot_ = slot;
        current_ += offset;
        if (slot_ == 1 || slot_ == 3) slot_ = 2;
        resetView(current_, slot_);
    });
}

void ChapterLayer::moveStripTo(int slot, std::function<void()> then) {
    const float target = getRestX(slot);
    // The time grows with the distance: 750 units at a width of 720 take about 0.21 seconds.
    const float seconds =
        visibleSize_.width > 0.f ? std::fabs(target - strip_->getPositionX()) / visibleSize_.width * kSecondsPerWidth : 0.f;
    strip_->stopAllActions();
    settling_ = true;
    settleTarget_ = target;
    settleDone_ = std::move(then);
    strip_->runAction(qv::Sequence::create(qv::MoveTo::create(seconds, qv::Vec2(target, strip_->getPositionY())),
                                           qv::CallFunc::create([this] {
                                               settling_ = false;
                                               // The closing step leaves the member before it runs,
                                               // so a slide started from inside it could store its
                                               // own step without losing it.
                                               auto done = std::move(settleDone_);
                                               settleDone_ = nullptr;
                                               if (done) done();
                                           })));
}

void ChapterLayer::finishSettle() {
    if (!settling_) return;
    // Stopping the actions also drops the CallFunc at their end, so the closing step is run by
    // hand below.
    strip_->stopAllActions();
    strip_->setPositionX(settleTarget_);
    settling_ = false;
    auto done = std::move(settleDone_);
    settleDone_ = nullptr;
    if (done) done();
}

// ---------------------------------------------------------------- unlocking and counters

void ChapterLayer::onAdmob(const int& chapter, const int& result) {
    if (result == 0 || chapter < lowest_ || chapter > getHighestChapter()) return;
    ConfigData* data = ConfigData::getInstance();
    // Saved before the count is read back, so this video is included. Chapter 6 needs 2, so a
    // count of 1 shows the tip with 1 to go.
    data->saveUnLockVideoTimes(chapter, 1);
    const int needed = videosToUnlock(chapter);
    const int watched = data->getUnLockVideoTimes(chapter);
    if (watched < needed) {
        Utils::getInstance()->onShowUnlockTipByTimes(needed - watched);
        return;
    }
    // The videos are watched: the chapter opens whether or not a page shows it, and only once.
    if (!data->isChapterUnlock(chapter)) data->unlockOneMoreChapter(chapter, 2);
    for (int k = 0; k < 3; ++k) {
        MiniLayer* page = getPage(k);
        if (!isPageShown(k) || page->getChapter() != chapter) continue;
        page->showLock(false);
        page->resetView(chapter);
    }
}

void ChapterLayer::updateOnlieProfit() {
    for (int k = 0; k < 3; ++k)
        if (isPageShown(k)) getPage(k)->updateOnlieProfit();
}

// ---------------------------------------------------------------- tips

bool ChapterLayer::isTipOpen() const { return getChildByName(kTipName) != nullptr; }

// The open tip wins: another dialog is ignored until the first has left the tree, which onLeft
// also sees to.
void ChapterLayer::showTip(qv::Node* dialog) {
    if (!dialog || isTipOpen()) return;
    dialog->setName(kTipName);
    addChild(dialog, kTipZ);
}
