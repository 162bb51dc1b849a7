/*
 * Keeps the player's and the opponent's rank in memory and moves both after a match by the ladder
 * rules. The player's rank is written to the user defaults whenever it moves; the opponent's is
 * not stored. A match ends with setOverMatch() and then refreashOverLv(), which also reloads the
 * match terms, since those belong to a rank. Opponent ranks, stars, flags and skins come from
 * drawRand(), so the order of calls decides which draw each one gets.
 */
#include "game/match/MatchConfig.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/system/UserDefault.h"
#include "game/data/ConfigData.h"
#include "game/data/ConfigDataKeys.h"
#include "game/data/Strings.h"
#include "game/platform/CrossSDK.h"
#include "game/shell/Utils.h"

using MatchLadder::Rank;

namespace {

qv::UserDefault& store() { return qv::UserDefault::getInstance(); }

// Read by loadRankValue() as tier 0, sub-level 0 and 1 star.
constexpr const char* kStartRankText = "rd_0_0_1";
// A stored number longer than this is no rank of ours, and would overflow the scan.
constexpr int kMaxStoredNumber = 1000000;
constexpr int kSkinCount = 45;

}  // namespace

// A function-local static is built on first use, so the holder exists however early getInstance()
// is called.
std::unique_ptr<MatchConfig>& MatchConfig::slot() {
    static std::unique_ptr<MatchConfig> instance;
    return instance;
}

MatchConfig* MatchConfig::getInstance() {
    auto& s = slot();
    if (!s) {
        // The instance is in its slot before init() runs, so anything init() reaches may call
        // getInstance() without building a second one.
        s.reset(new MatchConfig());
        s->init();
    }
    return s.get();
}

// Pointers handed out by getInstance() dangle after this.
void MatchConfig::destroyInstance() { slot().reset(); }

bool MatchConfig::init() {
    tier_ = sub_ = stars_ = -1;
    levelsPerMatch_ = -1;
    playing_ = false;

    activated_ = store().getBoolForKey(ConfigDataKeys::kActiveMatch, false);
    introShown_ = store().getBoolForKey(ConfigDataKeys::kActiveMatchIntro, false);

    rankText_ = store().getStringForKey(ConfigDataKeys::kRankValue, "");
    if (rankText_.empty()) {
        rankText_ = kStartRankText;
        store().setStringForKey(ConfigDataKeys::kRankValue, rankText_);
    }
    achieveText_ = store().getStringForKey(ConfigDataKeys::kMatchAchieve, "");
    achieve_.clear();
    bestRankIndex_ = store().getIntegerForKey(ConfigDataKeys::kReachIndex, 0);
    playerCountry_.clear();
    flagIndex_ = -1;

    // Needs rankText_ from above, and must come before setAIRank() and loadMatchInfo(), which
    // depend on the rank it sets.
    loadRankValue();
    // Until matchmaking draws one, the opponent stands where the player does: a King with few
    // stars may keep the opponent's rank on the first draw of a run.
    setAIRank(playerRank());
    aiRankDrawn_ = false;
    loadMatchInfo();

    // More than 5 passed levels, so 6 or above, activates the mode. This is set in memory only and
    // worked out again at the next init().
    if (!activated_ && ConfigData::getInstance()->getPassLevels() > conActiveLevelsNum) activated_ = true;
    return true;
}

void MatchConfig::setRandom(RandomSource source) { random_ = std::move(source); }

int MatchConfig::drawRand() {
    const int n = random_ ? random_() : std::rand();
    // A custom source may return anything. The clamp keeps the later remainders from going
    // negative and drawUnit() below 1.
    return std::clamp(n, 0, RAND_MAX);
}

// Adding 1.0 as a double avoids the int overflow that RAND_MAX + 1 could give.
double MatchConfig::drawUnit() { return drawRand() / (static_cast<double>(RAND_MAX) + 1.0); }

void MatchConfig::setAIRank(const Rank& r) {
    aiTier_ = r.tier;
    aiSub_ = r.sub;
    aiStars_ = r.stars;
}

// ---- the player's rank

void MatchConfig::loadRankValue() {
    tier_ = sub_ = stars_ = -1;
    bool tooLong = false;
    int run = 0;
    bool inRun = false;
    // Starts behind the "rd_" prefix. In "rd_2_3_4" the separators close 2 as the tier and 3 as
    // the sub-level, and the 4 still open at the end becomes the stars. With a trailing separator
    // no run is open, so the stars stay -1.
    for (size_t i = 3; i < rankText_.size(); ++i) {
        const char c = rankText_[i];
        if (c >= '0' && c <= '9') {
            // Tested before multiplying: a run of at most 1000000 grows to at most 10000009, which
            // fits an int.
            if (run > kMaxStoredNumber) tooLong = true;
            else run = run * 10 + (c - '0');
            inRun = true;
            continue;
        }
        if (inRun) {
            if (tier_ == -1) tier_ = run;
            else if (sub_ == -1) sub_ = run;
        }
        run = 0;
        inRun = false;
    }
    if (inRun) stars_ = run;

    // A damaged text would leave -1 (or numbers off the ladder) for the rules to index with.
    // It reads as the starting rank; the text stays stored until a match moves the rank.
    if (tooLong || !MatchLadder::isValid(playerRank())) {
        QV_LOG("Error: MatchConfig stored rankvalue \"%s\" is malformed, read as Bronze 5 with 1 star",
               rankText_.c_str());
        tier_ = 0;
        sub_ = 0;
        stars_ = 1;
    }
}

// Writes the form loadRankValue() parses, so the two must change together.
void MatchConfig::saveRankLevel() {
    char buf[64];
    std::snprintf(buf, sizeof buf, "rd_%d_%d_%d", tier_, sub_, stars_);
    rankText_ = buf;
    store().setStringForKey(ConfigDataKeys::kRankValue, rankText_);
}

// Stores the rank only if the match moved it. The match terms are not reloaded here; callers do
// that with loadMatchInfo().
void MatchConfig::updateRankLevel(bool win) {
    bool changed = false;
    const Rank next = MatchLadder::afterMatch(playerRank(), win, &changed);
    if (!changed) return;
    tier_ = next.tier;
    sub_ = next.sub;
    stars_ = next.stars;
    saveRankLevel();
}

void MatchConfig::AiLevelUp(bool win) { setAIRank(MatchLadder::afterMatch(aiRank(), win)); }

bool MatchConfig::canRankLevelDownMore() const { return MatchLadder::canLoseRank(playerRank()); }
bool MatchConfig::canAIRankLevelDownMore() const { return MatchLadder::canLoseRank(aiRank()); }
bool MatchConfig::isReachKingRank() const { return MatchLadder::isKing(playerRank()); }
bool MatchConfig::isAIReachKingRank() const { return MatchLadder::isKing(aiRank()); }

// 0 asks for the player, any other value for the opponent. A King's own star count is the answer,
// in place of the tier's capacity.
int MatchConfig::getRankStarNum(const int& who) const {
    const Rank r = who == 0 ? playerRank() : aiRank();
    return MatchLadder::isKing(r) ? r.stars : MatchLadder::starCapacity(r.tier);
}

// Depends on aiTier_, so the opponent's rank must be drawn first. One draw is used up even where
// the tier fixes the result, which matters to a scripted source.
int MatchConfig::getAIStarNum() {
    const int n = drawRand();
    switch (aiTier_) {
        case 0: aiStars_ = 1; break;
        case 1: aiStars_ = 1 + n % 2; break;
        // From here up a tier may draw no stars: 0 to 3 here, 0 to 4 for tier 3, 0 to 5 for tiers
        // 4 and 5.
        case 2: aiStars_ = n % 4; break;
        case 3: aiStars_ = n % 5; break;
        case 4:
        case 5: aiStars_ = n % 6; break;
        default:
            if (aiTier_ < 0) {
                aiStars_ = 1;
            } else {
                // Near the King player's own stars: lo .. P + 1.
                const int p = std::max(stars_, 0);
                // With 7 stars lo is 3 and the remainder is by 6, giving 3 to 8. With 2 stars lo
                // is 0 and the remainder is by 4, giving 0 to 3.
                const int lo = p < 5 ? 0 : p - 4;
                aiStars_ = lo + n % (p + 2 - lo);
            }
            break;
    }
    return aiStars_;
}

int MatchConfig::getRankAchieveValue() const { return MatchLadder::rankIndex(playerRank()); }

void MatchConfig::getTraslateValue(const int& index, int& tier, int& sub) const {
    tier = index / MatchLadder::kSubLevels;
    sub = index % MatchLadder::kSubLevels;
}

// The best index only rises here, so a later loss of rank does not take back an achievement
// already reached.
void MatchConfig::raiseBestRank() {
    const int index = getRankAchieveValue();
    if (index <= bestRankIndex_) return;
    bestRankIndex_ = index;
    store().setIntegerForKey(ConfigDataKeys::kReachIndex, bestRankIndex_);
}

void MatchConfig::updateReachLvAchieve() { raiseBestRank(); }

// Only records the result; no rank moves until refreashOverLv().
bool MatchConfig::setOverMatch(const int& result) {
    matchResult_ = result;
    return true;
}

void MatchConfig::refreashOverLv() {
    // 1 is a loss for the player and 0 a win. The result is not cleared afterwards, so call this
    // once per match: a second call would move the ranks again.
    if (matchResult_ == 1) {
        if (canRankLevelDownMore()) {
            updateRankLevel(false);
            loadMatchInfo();
        }
        // The opponent gains its win even when the player's rank could not fall any further.
        AiLevelUp(true);
    } else if (matchResult_ == 0) {
        updateRankLevel(true);
        loadMatchInfo();
        // Must follow updateRankLevel(), because it compares the new rank with the best one.
        raiseBestRank();
        if (canAIRankLevelDownMore()) AiLevelUp(false);
    } else {
        QV_LOG("Error: MatchConfig no match result %d to apply", matchResult_);
    }
}

void MatchConfig::saveRankValueToOther(int& tier, int& sub, int& stars) const {
    tier = tier_;
    sub = sub_;
    stars = stars_;
}

// Takes values saved by saveRankValueToOther() and stores them without checking them against the
// ladder. The best rank index is left as it is.
void MatchConfig::restoreRankValue(const int& tier, const int& sub, const int& stars) {
    tier_ = tier;
    sub_ = sub;
    stars_ = stars;
    saveRankLevel();
    // The terms follow the rank they belong to.
    loadMatchInfo();
}

// ---- pictures, flags, skins

std::string MatchConfig::getAIRankIcoRes() {
    // The player's rank may have moved since init(), so the first call lines the opponent up with
    // it again. Each call can change the opponent's rank; getAIRankIcoExRes() gives the picture
    // without drawing.
    if (!aiRankDrawn_) {
        setAIRank(playerRank());
        aiRankDrawn_ = true;
    }
    const double r = drawUnit();
    const int d = getRankAchieveValue();
    const auto fromIndex = [this](int idx) {
        // Only tier and sub-level are taken over. The stars stay as they were until getAIStarNum()
        // draws them.
        const Rank drawn = MatchLadder::rankOfIndex(idx, aiStars_);
        aiTier_ = drawn.tier;
        aiSub_ = drawn.sub;
    };
    if (!isReachKingRank()) {
        // For index 10 the range is 8 to 12, and r = 0.3 gives ceil(1.2) = 2, so 10 again. Near
        // the bottom, index 1 gives 0 to 3. Because of the ceil, the lower end comes up only when
        // r is exactly 0.
        const int lo = d < 3 ? 0 : d - 2;
        const int hi = std::min(d + 2, getTotalRankNum());
        fromIndex(lo + static_cast<int>(std::ceil(r * (hi - lo))));
    } else if (stars_ >= 2) {
        aiTier_ = MatchLadder::constant("key_x_up");
        aiSub_ = MatchLadder::constant("key_1_down");
    } else if (r >= 0.5 && r <= 0.75) {
        // For a King with fewer than 2 stars, r from 0.5 to 0.75 puts the opponent two positions
        // below the player. A smaller r matches no branch and leaves the opponent's rank alone.
        fromIndex(d - 2);
    } else if (r > 0.75) {
        aiTier_ = MatchLadder::constant("key_x_up");
        aiSub_ = MatchLadder::constant("key_1_down");
    }
    return MatchLadder::tierIcon(aiTier_);
}

std::string MatchConfig::getPlayerRankIcoRes() const { return MatchLadder::tierIcon(tier_); }
std::string MatchConfig::getAIRankIcoExRes() const { return MatchLadder::tierIcon(aiTier_); }
std::string MatchConfig::getPlayerRankTxtRes() const { return MatchLadder::tierText(tier_); }
std::string MatchConfig::getAIRankTxtRes() const { return MatchLadder::tierText(aiTier_); }
std::string MatchConfig::getPlayerRankTxtNumRes() const { return MatchLadder::subLevelNumber(sub_); }
std::string MatchConfig::getAIRankTxtNumRes() const { return MatchLadder::subLevelNumber(aiSub_); }

std::string MatchConfig::getPlayerRankIcoIndexRes(const int& index) const {
    return MatchLadder::tierIcon(index / MatchLadder::kSubLevels);
}

std::string MatchConfig::getPlayerLogoinCountryCode() {
    // The platform is asked only while no code is held. A code drawn below is kept too, so the
    // player's flag stays the same for the life of the instance.
    if (playerCountry_.empty()) playerCountry_ = CrossSDK::getCountryShortDes();
    if (playerCountry_.empty()) {
        // flagIndex_ also serves as the opponent's last flag, so this draw replaces that one.
        flagIndex_ = drawRand() % MatchLadder::kCountryCount;
        playerCountry_ = MatchLadder::countryCode(flagIndex_);
    }
    return playerCountry_;
}

std::string MatchConfig::getPlayerFlagCodeRes() { return MatchLadder::flagPicture(getPlayerLogoinCountryCode()); }

std::string MatchConfig::getAIFlagRes(bool mayBeNone) {
    const int n = drawRand();
    if (mayBeNone) {
        // An empty draw: the card keeps the flag it shows, and that stays the last flag.
        if (n / (static_cast<double>(RAND_MAX) + 1.0) > 0.8) return "";
        // A second draw, as n was spent on deciding whether there is a flag. A scripted source
        // must supply two numbers here, but one when mayBeNone is false.
        flagIndex_ = drawRand() % MatchLadder::kCountryCount;
    } else {
        flagIndex_ = n % MatchLadder::kCountryCount;
    }
    return MatchLadder::flagPicture(MatchLadder::countryCode(flagIndex_));
}

std::string MatchConfig::getAIFlagResByIndex(bool useLast, const int& index) const {
    // With useLast the index argument is ignored.
    const int i = useLast ? flagIndex_ : index;
    const std::string code = MatchLadder::countryCode(i);
    if (code.empty()) {
        // The last flag is -1 when none was drawn or the opponent shows none.
        if (!useLast) QV_LOG("Error: MatchConfig flag index %d is outside the country list", i);
        return "";
    }
    return MatchLadder::flagPicture(code);
}

// Skins count from 1, so the result is 1 to 45.
int MatchConfig::getAISkinUseIndex() { return drawRand() % kSkinCount + 1; }

// ---- activation and introduction

void MatchConfig::updateActiveMatch() {
    // Nothing is stored here, and once activated_ is set saveActiveMode() returns before writing.
    if (!activated_ && ConfigData::getInstance()->getPassLevels() > conActiveLevelsNum) activated_ = true;
}

void MatchConfig::preUserAcitveNow() { updateActiveMatch(); }

void MatchConfig::saveActiveMode(bool on) {
    // Activation goes one way: passing false does not switch the mode off.
    if (activated_ || !on) return;
    activated_ = true;
    store().setBoolForKey(ConfigDataKeys::kActiveMatch, true);
}

void MatchConfig::savePopInMatch(bool shown) {
    introShown_ = shown;
    store().setBoolForKey(ConfigDataKeys::kActiveMatchIntro, shown);
}

bool MatchConfig::isNetWorkConnected() const { return CrossSDK::isNetConnected(); }

// Takes the player through the steps of a won match, leaving the opponent and the match result
// alone.
void MatchConfig::testLevelUp() {
    updateRankLevel(true);
    loadMatchInfo();
    raiseBestRank();
    Utils::getInstance()->trigerSystemTip(Strings::text("tip.rankUp"), 1.0f, 0);
}

void MatchConfig::testLevelDown() {
    // Where no rank can be lost, nothing changes and only the tip differs.
    if (canRankLevelDownMore()) {
        updateRankLevel(false);
        loadMatchInfo();
        Utils::getInstance()->trigerSystemTip(Strings::text("tip.rankDown"), 1.0f, 0);
    } else {
        Utils::getInstance()->trigerSystemTip(Strings::text("tip.rankDownFailed"), 1.0f, 0);
    }
}
