// Hints: each one shows the next four steps of the solution (the map order) as arrows on the
// cells, paid from banked hints, today's free hints or coins, or earned by a video.
#include <algorithm>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/nodes/Layer.h"
#include "engine/ui/Widget.h"
#include "game/data/ConfigData.h"
#include "game/platform/CrossSDK.h"
#include "game/play/BoardView.h"
#include "game/play/Cell.h"
#include "game/shell/Utils.h"

namespace {
constexpr int kStepsPerHint = 4;
constexpr float kVideoLock = 0.5f;
constexpr int kHintVideoSlot = 4;

// Grow-back time of the k-th body cell counted from the head: 0.1 s, then 20 ms slower each.
float growBackSeconds(std::size_t k) {
    if (k == 0) return 0.1f;
    return static_cast<float>(std::min<std::size_t>(100 + 20 * k, 300)) / 1000.f;
}
}  // namespace

float BoardView::arrowAngle(int direction) {
    switch (direction) {
        case 0: return -90.f;
        case 1: return 90.f;
        case 2: return 0.f;
        default: return 180.f;
    }
}

void BoardView::clearHintBookkeeping() {
    tipPath_.clear();
    tipAngles_.clear();
}

void BoardView::showArrow(std::size_t cell, float angle) {
    Cell* c = cellAt(cell);
    if (!c) return;
    c->showTipPath(angle);
    model_.setCellHintShown(cell, true);
}

bool BoardView::onTipPass() {
    const auto& map = model_.getMap();
    if (map.empty()) return false;
    const int old = model_.getHintCount();
    model_.setHintCount(old + 1);
    const std::size_t n = map.size();
    const std::size_t reveal = std::min<std::size_t>(static_cast<std::size_t>(kStepsPerHint * old + 5), n);

    // The floors under the body grow back, the one under the head first.
    const auto& path = model_.getPath();
    for (std::size_t k = 0; path.size() >= 2 && k + 1 < path.size(); ++k) {
        const int i = cellIndexOf(path[path.size() - 1 - k]);
        if (Cell* c = i >= 0 ? cellAt(static_cast<std::size_t>(i)) : nullptr) c->recoverDefualtScale(growBackSeconds(k));
    }

    tipAngles_.clear();
    for (std::size_t j = 0; j + 1 < reveal; ++j)
        tipAngles_.push_back(arrowAngle(BoardModel::gridDirection(map[j], map[j + 1])));
    tipPath_.assign(map.begin(), map.begin() + static_cast<long>(reveal));

    int scheduled = 0;
    for (std::size_t j = 1; j < reveal; ++j) {
        Cell* c = cellAt(j);
        if (!c || c->isHintShown()) continue;
        const float angle = tipAngles_[j - 1];
        c->stopAllActions();
        c->runAction(qv::Sequence::create(qv::DelayTime::create(kTipInterval * static_cast<float>(scheduled)),
                                          qv::CallFunc::create([this, j, angle] { showArrow(j, angle); })));
        ++scheduled;
    }

    const bool shown = model_.isHintDisplayed();
    if (old == 0 || !shown) {
        model_.recoverToOrginal();
    } else {
        // The cat stays while the drawn path still follows the solution.
        const auto& drawn = model_.getPath();
        if (!drawn.empty() && drawn.size() < n && !std::equal(drawn.begin(), drawn.end(), map.begin()))
            model_.recoverToOrginal();
    }

    bool counts = true;
    if (static_cast<std::size_t>(kStepsPerHint * old + 1) >= n && shown) {
        model_.setHintCount(old);
        counts = false;
    }
    model_.setHintDisplayed(true);
    return counts;
}

void BoardView::onTipCost() {
    ConfigData* data = ConfigData::getInstance();
    if (data->getGainTipTimes() < 1) {
        data->saveToLocalUseTipTimes(1, true);
        data->setTipCoinCatCost();
    } else {
        data->saveToLocalLeftTimes(-1, true);
    }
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
    if (coins_) setNumberText(coins_, data->getCoinCat());
    const int free = data->getTipShowNum();
    setNumberText(freeCount_, free);
    if (badge_) badge_->setVisible(free > 0);
    setNumberText(price_, data->getTipCoinCatCost());
}

void BoardView::onAutoTipPass() {
    const auto& map = model_.getMap();
    if (map.size() <= 1) return;
    tipAngles_.clear();
    for (std::size_t j = 0; j + 1 < map.size(); ++j)
        tipAngles_.push_back(arrowAngle(BoardModel::gridDirection(map[j], map[j + 1])));
    tipPath_ = map;
    for (std::size_t j = 1; j < map.size(); ++j) {
        Cell* c = cellAt(j);
        if (!c || c->isHintShown()) continue;
        c->stopAllActions();
        showArrow(j, tipAngles_[j - 1]);
    }
}

void BoardView::askHintVideo(qv::ui::Widget* lockButton, qv::Node* sender, int receiver) {
    ConfigData* data = ConfigData::getInstance();
    if (!data->isAdVideoIsLoaded(kHintVideoSlot, 1)) {
        data->GA_failShowVideo();
        Utils::getInstance()->onShowTipByListIndex(1);
        CrossSDK::preloadVideoResource(kHintVideoSlot);
        return;
    }
    if (lockButton) lockButton->setTouchEnabled(false);
    data->adLoadVideoInfo(kHintVideoSlot, 1, false);
    CrossSDK::triggerRewardVideo(receiver, 2);
    body_->fixedRareOccasionBugs();
    if (!sender) sender = screen_;
    sender->runAction(qv::Sequence::create(qv::DelayTime::create(kVideoLock), qv::CallFunc::create([lockButton] {
                                               if (lockButton) lockButton->setTouchEnabled(true);
                                           })));
}
