// Hints on screen. The model decides what a hint reveals, whether it counts and when the cat
// starts over; this file shows the arrows and floors it reports, pays for a counted hint through
// the player record, keeps the counters on the hint button true and asks the host for videos.
#include "engine/scene/ActionInstant.h"
#include "engine/scene/ActionInterval.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Widget.h"
#include "game/data/ConfigData.h"
#include "game/platform/AdSlots.h"
#include "game/play/BoardView.h"
#include "game/play/Cell.h"

namespace {
constexpr float kVideoLock = 0.5f;
}  // namespace

void BoardView::clearHintBookkeeping() { model_.clearHintBookkeeping(); }

bool BoardView::onTipPass() { return model_.onTipPass(); }

void BoardView::onAutoTipPass() { model_.onAutoTipPass(); }

void BoardView::pressTip(qv::ui::Widget* lockButton, qv::Node* sender, int receiver) {
    tipButton_ = lockButton;
    tipSender_ = sender;
    tipReceiver_ = receiver;
    const bool payable = ConfigData::getInstance()->getHintPayment() != ConfigData::HintPayment::kVideo;
    model_.requestTip(payable);
    // The button is only wanted while the press is handled.
    tipButton_ = nullptr;
    tipSender_ = nullptr;
}

void BoardView::onTipCost() {
    ConfigData::getInstance()->payForHint();
    refreshCounters();
}

void BoardView::setHintCounters(qv::Node* price, qv::Node* badge, qv::Node* freeCount, qv::Node* coins) {
    price_ = price;
    badge_ = badge;
    freeCount_ = freeCount;
    coins_ = coins;
}

void BoardView::refreshCounters() {
    const ConfigData* data = ConfigData::getInstance();
    if (coins_) qv::ui::setNumberText(coins_, data->getCoinCat());
    const int free = data->getTipShowNum();
    qv::ui::setNumberText(freeCount_, free);
    if (badge_) badge_->setVisible(free > 0);
    qv::ui::setNumberText(price_, data->getTipCoinCatCost());
}

void BoardView::askHintVideo(qv::ui::Widget* lockButton, qv::Node* sender, int receiver) {
    const bool asked = ConfigData::getInstance()->requestRewardVideo(AdSlot::kHintVideo, receiver, 2, [lockButton] {
        if (lockButton) lockButton->setTouchEnabled(false);
    });
    if (!asked) return;
    body_->fixedRareOccasionBugs();
    if (!sender) sender = screen_;
    sender->runAction(qv::Sequence::create(qv::DelayTime::create(kVideoLock), qv::CallFunc::create([lockButton] {
                                               if (lockButton) lockButton->setTouchEnabled(true);
                                           })));
}

// ---- what the model reports about hints

void BoardView::onCellRegrow(std::size_t cell, float duration) {
    if (Cell* c = cellAt(cell)) c->recoverDefualtScale(duration);
}

void BoardView::onHintArrowDue(std::size_t cell, float angle, float delay) {
    Cell* c = cellAt(cell);
    if (!c) return;
    c->stopAllActions();
    c->runAction(qv::Sequence::create(qv::DelayTime::create(delay), qv::CallFunc::create([this, cell, angle] {
                                          if (Cell* shown = cellAt(cell)) shown->showTipPath(angle);
                                          model_.setCellHintShown(cell, true);
                                      })));
}

void BoardView::onHintArrowShown(std::size_t cell, float angle) {
    Cell* c = cellAt(cell);
    if (!c) return;
    c->stopAllActions();
    c->showTipPath(angle);
}

void BoardView::onHintCharged() { onTipCost(); }

void BoardView::onHintVideoWanted() { askHintVideo(tipButton_, tipSender_, tipReceiver_); }
