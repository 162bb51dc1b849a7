// The economy: what the two boxes grant, how skins are drawn, what hints cost, the online-time
// rewards, chapter prices, which advertisements are ready and how a rewarded video is asked
// for. Draws use the C generator that init() seeds, so a seeded run replays the same rewards.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/system/UserDefault.h"
#include "game/data/ConfigData.h"
#include "game/data/ConfigDataKeys.h"
#include "game/platform/AdSlots.h"
#include "game/platform/CrossSDK.h"

namespace {

using Main = ConfigData::_BoxRewardMain;
using Over = ConfigData::_BoxRewardOver;

// The second number of each row equals the width of its range in randomRewardMainType, 35 and 65
// of 100. The draw tests literal bounds, so changing the share here alone leaves the odds as they
// were.
constexpr Main kMainSkinRow{1, 35, 0, 1, 0};
constexpr Main kMainCoinsRow{2, 65, 200, 0, 0};

// The shares 25, 40 and 40 add up to the 105 that randomRewardOverType draws from; its bounds are
// literals too and must move with these rows.
constexpr Over kOverSkinRow{1, 25, 0, 1, 0, 0};
constexpr Over kOverCoinsRow{2, 40, 200, 0, 0, 0};
constexpr Over kOverHintsRow{3, 40, 0, 0, 0, 2};

struct OnlineRow {
    int seconds;
    int coins;
    int skins;
    int hints;
};
// Seconds are totals for the day, not gaps between rewards, and must ascend because
// getOnlineRewardLongIdx stops at the first row not reached. checkSetRewardTimes limits the stored
// index to 0..7, so another row needs that bound raised.
constexpr OnlineRow kOnlineRows[] = {
    {180, 100, 0, 0},  {300, 200, 0, 1},  {480, 300, 0, 2},   {900, 400, 1, 3},
    {1800, 500, 0, 4}, {3600, 600, 0, 5}, {7200, 700, 1, 10},
};
constexpr int kOnlineRowCount = static_cast<int>(sizeof kOnlineRows / sizeof kOnlineRows[0]);

// The bounds 3 and 5 and the price formulas below are written for this value of 4, so they have to
// change together.
constexpr int kFreeTipsADay = 4;

int clampToInt(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

// Index drawn uniformly from [0, size); size must be above 0.
size_t drawIndex(size_t size) { return static_cast<size_t>(std::rand()) % size; }

}  // namespace

// ---- the reward box

ConfigData::_BoxRewardMain ConfigData::randomRewardMainType() const {
    const bool allOwned = isAllSkinUnlock();
    // With no skin left the range shrinks to the coins row's 65 shares, so a skin row cannot be
    // drawn.
    const int m = allOwned ? 65 : 100;
    // rand() as a float can round up to 2^31, so r may reach m; that draw grants nothing.
    const float unit = static_cast<float>(std::rand()) * (1.0f / 2147483648.0f);
    const int r = static_cast<int>(std::floor(unit * static_cast<float>(m)));
    if (!allOwned) {
        if (r >= 0 && r <= 34) return kMainSkinRow;
        if (r >= 35 && r <= 99) return kMainCoinsRow;
    } else if (r >= 0 && r <= 64) {
        return kMainCoinsRow;
    }
    return {};
}

// Draws and grants in one step: the returned reward is already in the record and must not be
// granted again. The skin row comes up only while a skin is missing, so rewardUnlockSkin has one
// to give.
ConfigData::_BoxRewardMain ConfigData::produceReward() {
    qv::UserDefault::Batch drawn;
    _BoxRewardMain reward = randomRewardMainType();
    if (reward.type == kMainSkinRow.type) reward.skinIndex = rewardUnlockSkin();
    if (reward.coinNum > 0) saveToLocalCoinCat(reward.coinNum, true);
    return reward;
}

// ---- the level result box

ConfigData::_BoxRewardOver ConfigData::randomRewardOverType() const {
    const bool allOwned = isAllSkinUnlock();
    // The first box always holds a skin; with none left to give it holds the coins instead.
    if (resultBoxesOpened_ == 1) return allOwned ? kOverCoinsRow : kOverSkinRow;
    if (resultBoxesOpened_ == 2) return kOverHintsRow;
    // With skins left, 0..24 is a skin, 25..64 coins and 65..104 hints. Without them, 0..39 is
    // coins and 40..79 hints.
    const int c = std::rand() % (allOwned ? 80 : 105);
    if (allOwned) return c < 40 ? kOverCoinsRow : kOverHintsRow;
    if (c < 25) return kOverSkinRow;
    if (c < 65) return kOverCoinsRow;
    return kOverHintsRow;
}

// Which box this is comes from resultBoxesOpened_, read but not advanced here. A hints reward goes
// to the banked hints, not to the day's free ones.
ConfigData::_BoxRewardOver ConfigData::produceOverReward() {
    qv::UserDefault::Batch drawn;
    _BoxRewardOver reward = randomRewardOverType();
    if (reward.type == kOverSkinRow.type) reward.skinIndex = rewardUnlockSkin();
    if (reward.coinNum > 0) saveToLocalCoinCat(reward.coinNum, true);
    if (reward.tipNum > 0) saveToLocalLeftTimes(reward.tipNum, true);
    return reward;
}

// Gives 10, 15, 30, 60, 90 for 0 to 4 opened boxes. One box needs its own case because the formula
// would give 0 for it.
int ConfigData::getOverRightNum() const {
    const int n = resultBoxesOpened_;
    if (n <= 0) return 10;
    if (n == 1) return 15;
    return clampToInt(30LL * n - 30);
}

// ---- skins

bool ConfigData::isAllSkinUnlock() const {
    // Asked as "is any skin missing" rather than by counting entries, so a duplicate or a
    // foreign number in a damaged list cannot claim every skin while one is missing.
    return getlockSkinList(ownedSkins_, kSkinCount).empty();
}

// The result runs upwards from 1 without repeats, whatever the order of the owned list; owned
// numbers outside 1..total have no effect.
std::vector<int> ConfigData::getlockSkinList(const std::vector<int>& owned, const int& total) const {
    std::vector<int> missing;
    for (int skin = 1; skin <= total; ++skin) {
        if (std::find(owned.begin(), owned.end(), skin) == owned.end()) missing.push_back(skin);
    }
    return missing;
}

// Returns the skin now owned and stored, or 0 when none was missing. Skin numbers start at 1, so 0
// cannot be mistaken for one.
int ConfigData::rewardUnlockSkin() {
    const std::vector<int> missing = getlockSkinList(ownedSkins_, kSkinCount);
    if (missing.empty()) {
        QV_LOG("rewardUnlockSkin: every skin is owned already");
        return 0;
    }
    const int skin = missing[drawIndex(missing.size())];
    ownedSkins_.push_back(skin);
    writeOwnedSkins();
    GA_unlockSkin(static_cast<int>(ownedSkins_.size()));
    return skin;
}

// Only picks skins; the owned list stays as it is until updateOnlinePresent adds them. Each pick
// is erased from the candidates, so none repeats, and as count is below their number here,
// drawIndex never gets an empty list.
std::vector<int> ConfigData::getRandomCatIndexByNum(const int& count) const {
    std::vector<int> missing = getlockSkinList(ownedSkins_, kSkinCount);
    if (count >= static_cast<int>(missing.size())) return missing;
    std::vector<int> drawn;
    for (int i = 0; i < count; ++i) {
        const size_t at = drawIndex(missing.size());
        drawn.push_back(missing[at]);
        missing.erase(missing.begin() + static_cast<long>(at));
    }
    return drawn;
}

void ConfigData::updateOnlinePresent(const int& coins, const int& hints, std::vector<int>& skins) {
    qv::UserDefault::Batch present;
    if (coins > 0) saveToLocalCoinCat(coins, true);
    if (hints > 0) saveToLocalLeftTimes(hints, true);
    if (skins.empty()) return;
    // Only skins the player lacks are added: a repeat would leave a duplicate in the owned list
    // and count the same skin twice.
    bool gained = false;
    for (int skin : skins) {
        if (skin < 1 || skin > kSkinCount ||
            std::find(ownedSkins_.begin(), ownedSkins_.end(), skin) != ownedSkins_.end()) {
            QV_LOG("updateOnlinePresent: skin %d skipped (owned or unknown)", skin);
            continue;
        }
        // Added at once, so a number repeated within skins is found as owned on its second turn.
        ownedSkins_.push_back(skin);
        gained = true;
    }
    if (!gained) return;
    writeOwnedSkins();
    GA_unlockSkin(static_cast<int>(ownedSkins_.size()));
}

// ---- hints: 4 free a day, then banked ones, then bought at 100, 150, 200, ... coins

int ConfigData::getTipLeftTimes() const {
    // Banked hints hide the free and affordable ones: the result is what the current source
    // offers, not a sum of all of them.
    if (tipsBanked_ > 0) return tipsBanked_;
    const long long used = tipsUsedToday_;
    const long long coins = coinCat_;
    if (used <= 3) {
        long long left = kFreeTipsADay - used;
        if (coins >= 1) {
            // n hints from 100 coins up cost 25n² + 75n together; this solves that for n. With 250
            // coins, sqrt(10 + 2.25) - 1.5 = 2, the hints at 100 and 150.
            left += static_cast<long long>(
                std::floor(std::sqrt(static_cast<double>(coins) / 25.0 + 2.25) - 1.5));
        }
        return clampToInt(left);
    }
    if (coins < 1) return 0;
    // Hints bought today and what they cost; the coins they and the purse cover together,
    // less those already bought, is what can still be bought.
    const double n = static_cast<double>(used - kFreeTipsADay);
    // With 6 used, n is 2 and spent 250. A purse of 200 makes 450, which covers 3 hints, so one
    // more can be bought, at 200.
    const double spent = 100.0 * n + 25.0 * n * (n - 1.0);
    const float sum = static_cast<float>(spent) + static_cast<float>(coins);
    const float covered = static_cast<float>(std::sqrt(static_cast<double>(sum) / 25.0 + 2.25) - 1.5);
    const double left = std::floor(covered) - n;
    return clampToInt(static_cast<long long>(std::clamp(left, 0.0, static_cast<double>(INT_MAX))));
}

// Counts only hints that cost no coins: 3 banked and 1 used today show 3 + 3 = 6. Unlike
// getTipLeftTimes, it leaves out what the purse could buy.
int ConfigData::getTipShowNum() const {
    const long long used = tipsUsedToday_;
    const long long freeLeft = used < 5 ? kFreeTipsADay - used : 0;
    return clampToInt(std::max(0LL, tipsBanked_ + freeLeft));
}

// Price of the next hint, asked before it is counted: 100 with 4 used, 150 with 5, 200 with 6.
int ConfigData::getTipCoinCatCost() const {
    if (tipsUsedToday_ < kFreeTipsADay || tipsBanked_ > 0) return 0;
    return clampToInt(50LL * tipsUsedToday_ - 100);
}

// Must run after the hint is counted. The fifth hint makes the count 5 and takes 150 - 250 = -100,
// the price getTipCoinCatCost named at 4. Up to a count of 4 no coins move, but the use is still
// reported.
void ConfigData::setTipCoinCatCost() {
    if (tipsUsedToday_ >= 5) saveToLocalCoinCat(clampToInt(150LL - 50LL * tipsUsedToday_), true);
    GA_passByTip();
}

// Banked hints go before the day's free ones. Reaching kCoins means getTipLeftTimes found the
// purse able to pay for at least one.
ConfigData::HintPayment ConfigData::getHintPayment() const {
    if (getTipLeftTimes() < 1) return HintPayment::kVideo;
    if (tipsBanked_ >= 1) return HintPayment::kBanked;
    return tipsUsedToday_ < kFreeTipsADay ? HintPayment::kFree : HintPayment::kCoins;
}

ConfigData::HintPayment ConfigData::payForHint() {
    qv::UserDefault::Batch payment;
    const HintPayment how = getHintPayment();
    switch (how) {
        case HintPayment::kBanked: saveToLocalLeftTimes(-1, true); break;
        case HintPayment::kFree:
        case HintPayment::kCoins:
            // The count goes up first because setTipCoinCatCost works out the charge from the new
            // count.
            saveToLocalUseTipTimes(1, true);
            setTipCoinCatCost();
            break;
        // Nothing is charged or counted here; the result tells the caller that a video is needed.
        case HintPayment::kVideo: break;
    }
    return how;
}

// ---- online-time rewards

int ConfigData::getOnlineDurTimeByIndex(const int& index) const {
    if (index < 0 || index >= kOnlineRowCount) return -1;
    return kOnlineRows[index].seconds;
}

// Number of rewards reached by time, taken or not: 500 seconds passes 180, 300 and 480 and gives
// 3.
int ConfigData::getOnlineRewardLongIdx() const {
    int reached = 0;
    while (reached < kOnlineRowCount && onlineSeconds_ >= kOnlineRows[reached].seconds) ++reached;
    return reached;
}

// Sums rows from up to but not including to: 0 and 2 give 300 coins, no skins and 1 hint. A to
// past the table gives zeros, not a shortened sum.
void ConfigData::getTotalRewardByTwo(const int& from, const int& to, int& coins, int& skins,
                                     int& hints) const {
    coins = skins = hints = 0;
    if (from >= to || to > kOnlineRowCount) return;
    for (int i = std::max(0, from); i < to; ++i) {
        coins += kOnlineRows[i].coins;
        skins += kOnlineRows[i].skins;
        hints += kOnlineRows[i].hints;
    }
}

// More than a question: from five passed levels on, each call also stores the online rewards as
// active.
bool ConfigData::isOnlinePasssLevels() {
    if (getAlreadyPassLevels(1, chapterCount_) < 5) return false;
    saveToLocalActiveOnlineRecord(true);
    return true;
}

// ---- chapters

int ConfigData::getUnlockChapterCoinCost(const int& chapter) const {
    static constexpr int kFirstPrices[] = {0, 0, 500, 1800, 2100, 2400, 2700, 3000};
    if (chapter <= 7) return kFirstPrices[std::max(0, chapter)];
    // Continues the table from chapter 8: 3800, then 300 more for each chapter.
    return clampToInt(300LL * chapter + 1400);
}

void ConfigData::saveUnLockVideoTimes(const int& chapter, const int& count) {
    int& videos = chapterVideoCounts_[chapter];
    // A count below 1, as in a new entry, is replaced rather than added to.
    videos = videos < 1 ? count : ConfigDataKeys::addClamped(videos, count);
}

int ConfigData::getUnLockVideoTimes(const int& chapter) const {
    const auto it = chapterVideoCounts_.find(chapter);
    return it == chapterVideoCounts_.end() ? 0 : it->second;
}

// ---- advertisement readiness (memory only; the host reports it again after each start)

namespace {

template <typename Records>
auto findRecord(Records& records, int a, int b) {
    return std::find_if(records.begin(), records.end(),
                        [&](const auto& r) { return r.a == a && r.b == b; });
}

template <typename Records>
void record(Records& records, int a, int b, bool ready) {
    auto it = findRecord(records, a, b);
    if (it != records.end()) it->ready = ready;
    else records.push_back({a, b, ready});
}

// Hands out a readiness once: the flag is cleared as it is read, so a second call gives false
// until the host reports again.
template <typename Records>
bool consume(Records& records, int a, int b) {
    auto it = findRecord(records, a, b);
    if (it == records.end()) return false;
    const bool ready = it->ready;
    it->ready = false;
    return ready;
}

}  // namespace

void ConfigData::adLoadInfo(int a, int b, bool ready) { record(interstitialReady_, a, b, ready); }
void ConfigData::adLoadVideoInfo(int a, int b, bool ready) { record(videoReady_, a, b, ready); }
bool ConfigData::adIsLoaded(const int& a, const int& b) { return consume(interstitialReady_, a, b); }
bool ConfigData::adVideoIsLoaded(const int& a, const int& b) { return consume(videoReady_, a, b); }

// Looks without spending the readiness, unlike adIsLoaded.
bool ConfigData::isInteralAdLoaded(const int& a, const int& b) const {
    const auto it = findRecord(interstitialReady_, a, b);
    return it != interstitialReady_.end() && it->ready;
}

bool ConfigData::isAdVideoIsLoaded(const int& a, const int& b) const {
    // Elsewhere the host shows the video or reports the failure itself.
    if (CrossSDK::isNativeVivo()) return CrossSDK::isVideoLoaded(a, b);
    return true;
}

namespace {
ConfigData::NoVideoTip noVideoTip = nullptr;
}  // namespace

// Returns the handler it replaces so the caller can put it back; nullptr means no tip is shown.
ConfigData::NoVideoTip ConfigData::setNoVideoTip(NoVideoTip tip) {
    const NoVideoTip before = noVideoTip;
    noVideoTip = tip;
    return before;
}

// True means the video was asked for, not that it was watched. beforeAsk runs only on that path,
// before the host is called.
bool ConfigData::requestRewardVideo(int slot, int receiver, int kind, const std::function<void()>& beforeAsk) {
    if (!isAdVideoIsLoaded(slot, AdSlot::kVideoPlacement)) {
        GA_failShowVideo();
        if (noVideoTip) noVideoTip();
        CrossSDK::preloadVideoResource(slot);
        return false;
    }
    if (beforeAsk) beforeAsk();
    // Cleared before the host is called, so a fresh report made during that call is not
    // overwritten.
    adLoadVideoInfo(slot, AdSlot::kVideoPlacement, false);
    CrossSDK::triggerRewardVideo(receiver, kind);
    return true;
}
