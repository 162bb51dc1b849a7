// The match terms of a rank, the match's level set, the opponent's time per level, who won and
// the background rule.
#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <set>

#include "engine/core/Log.h"
#include "game/data/ConfigData.h"
#include "game/data/MgrChapter.h"
#include "game/match/MatchConfig.h"
#include "game/match/MatchFiles.h"

namespace {

// Redraws of a level already in the match before the draw takes the next free one, so a
// generator stuck on one value cannot hang the build.
constexpr int kRedrawsPerLevel = 1000;

// Converting a double beyond the float range is undefined, so 1e300 from the file becomes FLT_MAX
// first.
float toFloat(double v) {
    const double limit = FLT_MAX;
    return static_cast<float>(std::clamp(v, -limit, limit));
}

}  // namespace

// ---- match terms

void MatchConfig::loadMatchInfo() {
    // A failed read or a missing rank leaves the old terms and their rank index in place;
    // hasMatchTerms() then tells whether they still fit the player's rank.
    rapidjson::Document doc;
    if (!MatchFiles::read("match", doc)) return;
    const std::string key = MatchLadder::rankKey(tier_, sub_);
    const rapidjson::Value* base = MatchFiles::object(doc, "baseInfo");
    const auto terms = base ? MatchFiles::ints(*base, key, 3) : std::nullopt;
    if (!terms) {
        QV_LOG("Error: MatchConfig \"baseInfo\" has no terms for %s", key.c_str());
        return;
    }
    matchCost_ = (*terms)[0];
    winCoins_ = (*terms)[1];
    timeLimit_ = (*terms)[2];
    // Set only after all three terms are in, since it vouches for them.
    termsRankIndex_ = getRankAchieveValue();
}

bool MatchConfig::hasMatchTerms() const { return termsRankIndex_ >= 0 && termsRankIndex_ == getRankAchieveValue(); }

bool MatchConfig::isHaveEnoughCoin() const {
    return hasMatchTerms() && ConfigData::getInstance()->getCoinCat() >= matchCost_;
}

// ---- level sets

void MatchConfig::readConfigLevelNum() {
    if (levelsPerMatch_ != -1) return;
    levelsPerMatch_ = MgrChapter::getInstance()->readMatchConfigKeyValue("match", {"passLvNum"});
}

void MatchConfig::readConfigHardship() {
    hardship_ = MgrChapter::getInstance()->readMatchConfigKeyValue("match", getHardshipSeekList());
}

std::vector<std::string> MatchConfig::getHardshipSeekList() const {
    const std::string tierKey = MatchLadder::tierKey(tier_);
    if (tier_ < 0 || tierKey.empty()) {
        QV_LOG("Error:MatchConfig_getHardshipSeekList(1) ");
        return {};
    }
    const std::string subKey = MatchLadder::subLevelKey(sub_);
    if (sub_ < 0 || subKey.empty()) {
        QV_LOG("Error:MatchConfig_getHardshipSeekList(2) ");
        return {tierKey};
    }
    return {tierKey, subKey};
}

bool MatchConfig::readConfigLvHard() {
    rapidjson::Document doc;
    if (!MatchFiles::read("match", doc)) return false;
    const std::string key = MatchLadder::rankKey(tier_, sub_);
    const rapidjson::Value* hard = MatchFiles::object(doc, "HardLV");
    const auto range = hard ? MatchFiles::ints(*hard, key, 2) : std::nullopt;
    if (!range) {
        QV_LOG("Error: MatchConfig \"HardLV\" has no range for %s", key.c_str());
        return false;
    }
    // Written only when the whole range was read; createNewLevlInfo() stops on false, so a range
    // left from another rank is not used.
    hardLow_ = (*range)[0];
    hardHigh_ = (*range)[1];
    return true;
}

void MatchConfig::loadConfigLevelInfo() {
    if (!hardnessKeys_.empty()) return;
    rapidjson::Document doc;
    if (!MatchFiles::read("matchLv", doc)) return;
    auto keys = doc.FindMember("keys");
    if (keys != doc.MemberEnd()) {
        if (!keys->value.IsArray()) {
            QV_LOG("Error: MatchConfig \"matchLv\" \"keys\" is not an array");
            return;
        }
        for (const auto& k : keys->value.GetArray())
            if (k.IsInt()) hardnessKeys_.push_back(k.GetInt());
    }
    auto sumIt = doc.FindMember("sum");
    // Without a usable "sum" the bound is 0, and every level above 0 is dropped.
    const int sum = sumIt != doc.MemberEnd() && sumIt->value.IsInt() ? sumIt->value.GetInt() : 0;

    // Read again from scratch: without "keys" this runs at every build.
    levelsByHardness_.clear();
    const rapidjson::Value* hdc = MatchFiles::object(doc, "HDC");
    if (!hdc) return;
    // Walking the members rather than 1 .. "sum" keeps a huge "sum" from costing anything; a
    // level named twice keeps its first class.
    std::set<int> seen;
    for (const auto& m : hdc->GetObject()) {
        const auto level = MatchFiles::decimalName(m.name);
        // The insert comes last so that only a usable entry claims its level: if level 7 appears
        // first with text and then with 3, it lands in class 3.
        if (!level || *level > sum || !m.value.IsInt() || !seen.insert(*level).second) continue;
        levelsByHardness_[m.value.GetInt()].push_back(*level);
    }
    // Sorted so that the same draws pick the same levels whatever order the file lists them in.
    for (auto& [cls, levels] : levelsByHardness_) std::sort(levels.begin(), levels.end());
}

bool MatchConfig::createNewLevlInfo() {
    const bool haveRange = readConfigLvHard();
    matchLevelHardness_.clear();
    matchLevels_.clear();
    if (!haveRange) {
        QV_LOG("Error: MatchConfig no hardness range for the rank, match refused");
        return false;
    }
    if (levelsPerMatch_ < 1) {
        QV_LOG("Error: MatchConfig levels per match is %d, match refused", levelsPerMatch_);
        return false;
    }

    // The pool lays the classes end to end and a Span marks where one stops, exclusive. With three
    // levels in class 2 and two in class 3 the ends are 3 and 5, so index 3 is the first of class
    // 3.
    struct Span {
        int cls;
        size_t end;
    };
    std::vector<int> pool;
    std::vector<Span> spans;
    const int known = MgrChapter::getInstance()->getSumLevels();
    int unknown = 0;
    if (hardLow_ <= hardHigh_) {
        for (auto it = levelsByHardness_.lower_bound(hardLow_); it != levelsByHardness_.end() && it->first <= hardHigh_;
             ++it) {
            for (int level : it->second) {
                if (level <= known) pool.push_back(level);
                else ++unknown;
            }
            spans.push_back({it->first, pool.size()});
        }
    }
    if (unknown > 0) QV_LOG("Error: MatchConfig %d match levels are not in the level files", unknown);
    const int size = static_cast<int>(pool.size());
    // Past this point size is at least 1, so % size is defined, and there are at least as many
    // levels as slots, so the search for a free one below ends.
    if (size < levelsPerMatch_) {
        QV_LOG("Error: MatchConfig hardness %d..%d holds %d levels, fewer than a match of %d, match refused", hardLow_,
               hardHigh_, size, levelsPerMatch_);
        return false;
    }

    std::vector<bool> taken(pool.size(), false);
    for (int k = 0; k < levelsPerMatch_; ++k) {
        // With indexes 3 and 4 of 5 taken and a source stuck on 3, the redraws run out and the
        // walk goes to 4, then wraps to 0.
        int idx = drawRand() % size;
        for (int tries = 0; taken[static_cast<size_t>(idx)] && tries < kRedrawsPerLevel; ++tries)
            idx = drawRand() % size;
        while (taken[static_cast<size_t>(idx)]) idx = (idx + 1) % size;
        taken[static_cast<size_t>(idx)] = true;
        matchLevels_.push_back(pool[static_cast<size_t>(idx)]);
        // The first end above idx gives its class; the last end equals the pool size, so one is
        // found. matchLevelHardness_ runs parallel to matchLevels_, and the opponent's timing
        // looks up classes by that position.
        const auto span = std::find_if(spans.begin(), spans.end(),
                                       [idx](const Span& s) { return static_cast<size_t>(idx) < s.end; });
        matchLevelHardness_.push_back(span->cls);
    }
    return true;
}

bool MatchConfig::buildLevelInfo() {
    // The position and ready flag go back first, so a refusal at any step leaves no match to play.
    // The level count and classes must be loaded before createNewLevlInfo() draws from them.
    position_ = -1;
    matchLevels_.clear();
    matchReady_ = false;
    readConfigHardship();
    readConfigLevelNum();
    loadConfigLevelInfo();
    // No terms, no match: nothing is invented for a rank the file lacks.
    if (!hasMatchTerms()) loadMatchInfo();
    if (!hasMatchTerms()) {
        // Emptied so that loadEnterGameInfo() refuses too, instead of timing the opponent for an
        // earlier match.
        matchLevelHardness_.clear();
        QV_LOG("Error: MatchConfig no match terms for %s, match refused", MatchLadder::rankKey(tier_, sub_).c_str());
        return false;
    }
    if (!createNewLevlInfo()) return false;
    overOneLevel();
    matchReady_ = true;
    return true;
}

bool MatchConfig::overOneLevel() {
    // True means the current level was the last, and the position stays; otherwise it moves on one
    // level and returns false. In a match of 3, calls at positions 0 and 1 advance, and the call
    // at 2 returns true.
    if (levelsPerMatch_ == position_ + 1) return true;
    ++position_;
    if (position_ >= 0 && position_ < levelsPerMatch_ && position_ < static_cast<int>(matchLevels_.size())) {
        const int level = matchLevels_[static_cast<size_t>(position_)];
        if (!MgrChapter::getInstance()->transitionToLgChapterAnIndex(level, levelChapter_, levelIndex_))
            QV_LOG("Error: match level %d is not in the level files", level);
    } else {
        QV_LOG("Error: current match data list is wrong!");
    }
    return false;
}

void MatchConfig::resetOverData() {
    position_ = -1;
    matchLevels_.clear();
    matchReady_ = false;
}

// ---- opponent timing

void MatchConfig::readConfigAiPassTimeInfo() {
    // Emptied first: an empty table after a failed read is what makes loadEnterGameInfo() refuse.
    aiTimes_.clear();
    rapidjson::Document doc;
    if (!MatchFiles::read("matchAI", doc)) return;
    const std::string key = getAIRankConfigKey();
    const rapidjson::Value* table = MatchFiles::object(doc, key.c_str());
    if (!table) {
        QV_LOG("Error: MatchConfig \"matchAI\" has no table %s", key.c_str());
        return;
    }
    for (const auto& m : table->GetObject()) {
        const auto cls = MatchFiles::decimalName(m.name);
        const auto& v = m.value;
        if (!cls || !v.IsArray() || v.Size() < 2 || !v[0].IsNumber() || !v[1].IsNumber()) continue;
        aiTimes_.emplace(*cls, _XAI_TIME_CONFIG{toFloat(v[0].GetDouble()), toFloat(v[1].GetDouble())});
    }
    const int n = static_cast<int>(table->MemberCount());
    // Count and greatest class stand in for a walk: classes 1, 2 and 4 count 3 but end in 4. A
    // mismatch is only logged, and the pairs that were read stay in use.
    const bool exact = static_cast<int>(aiTimes_.size()) == n && (aiTimes_.empty() || aiTimes_.rbegin()->first == n);
    if (!exact)
        QV_LOG("Error: MatchConfig \"matchAI\" %s classes are not 1..%d with a pair of times each", key.c_str(), n);
}

std::string MatchConfig::getAIRankConfigKey() const { return MatchLadder::opponentKey(aiTier_, aiSub_); }

void MatchConfig::readConfigAiPassTime(const int& hardness) {
    // Each early return leaves the earlier least and most times as they were.
    if (hardnessKeys_.empty() || aiTimes_.empty()) {
        QV_LOG("Error: MatchConfig::readConfigAiPassTime1");
        return;
    }
    // The keys are held in file order, so front and back bound the classes only if the file lists
    // them ascending.
    if (hardness < hardnessKeys_.front() || hardness > hardnessKeys_.back()) {
        QV_LOG("Error: MatchConfig::readConfigAiPassTime2");
        return;
    }
    auto it = aiTimes_.find(hardness);
    if (it == aiTimes_.end()) {
        // A class the table lacks has no time of its own: zero seconds would hand the opponent
        // the level. The nearest class with a time stands in, the lower one on a tie.
        auto above = aiTimes_.lower_bound(hardness);
        // The table is not empty here, so begin() is a real entry. With classes 1 and 4, hardness
        // 2 takes 1 and hardness 3 takes 4; with 1 and 3, hardness 2 is a tie and takes 1.
        if (above == aiTimes_.begin()) {
            it = above;
        } else {
            auto below = std::prev(above);
            it = above == aiTimes_.end() || hardness - below->first <= above->first - hardness ? below : above;
        }
        QV_LOG("Error: MatchConfig::readConfigAiPassTime3 class %d has no time in %s, class %d used", hardness,
               getAIRankConfigKey().c_str(), it->first);
    }
    aiLeast_ = it->second.a;
    aiMost_ = it->second.b;
    // A pair written as 40 then 20 is read as 20 .. 40.
    if (aiLeast_ > aiMost_) std::swap(aiLeast_, aiMost_);
}

void MatchConfig::randomEachLvTime() {
    // With 20 .. 40 seconds and a draw of 0.25 the level takes 25.
    aiLevelTime_ = aiLeast_ + (aiMost_ - aiLeast_) * static_cast<float>(drawUnit());
}

bool MatchConfig::loadEnterGameInfo() {
    aiLevelsDone_ = 0;
    // Needs the opponent's rank, which picks the table, and a built match, whose first level picks
    // the times; the draw comes last as it uses them.
    readConfigAiPassTimeInfo();
    if (matchLevelHardness_.empty()) {
        QV_LOG("Error: MatchConfig no match levels, the opponent is not prepared");
        return false;
    }
    readConfigAiPassTime(matchLevelHardness_[0]);
    randomEachLvTime();
    // Without a time table the opponent would take no time at all and win every level.
    if (aiTimes_.empty()) {
        QV_LOG("Error: MatchConfig no opponent times for %s, match refused", getAIRankConfigKey().c_str());
        return false;
    }
    return true;
}

void MatchConfig::NextLvAi() {
    // The count of finished levels is also the index of the next: after one levelUpAI() the times
    // come from entry 1. Past the last level the time stays.
    if (aiLevelsDone_ < 0 || aiLevelsDone_ >= static_cast<int>(matchLevelHardness_.size())) return;
    readConfigAiPassTime(matchLevelHardness_[static_cast<size_t>(aiLevelsDone_)]);
    randomEachLvTime();
}

bool MatchConfig::gameAgain() {
    const bool built = buildLevelInfo();
    // The opponent's count returns to 0 even when the build is refused.
    aiLevelsDone_ = 0;
    if (!built || matchLevelHardness_.empty()) return false;
    // The opponent of a replay keeps its time table.
    readConfigAiPassTime(matchLevelHardness_[0]);
    randomEachLvTime();
    return true;
}

// ---- who won

bool MatchConfig::isAiWin() const { return aiLevelsDone_ >= levelsPerMatch_; }
// The position stays on the last level, so this holds from the moment that level is current: ask
// it when a level has been finished.
bool MatchConfig::isPlayerWin() const { return position_ + 1 == levelsPerMatch_; }
// A tie goes to the opponent.
bool MatchConfig::isTimeUpOverMeWin() const { return aiLevelsDone_ < position_; }

float MatchConfig::getMatchInternalTime(const float& a, const float& b) {
    return a + (b - a) * static_cast<float>(drawUnit());
}

// ---- background

void MatchConfig::appEnterBackground() {
    if (playing_) backgroundTime_ = ConfigData::getInstance()->getLoginTime();
}

bool MatchConfig::canDirectlyJumpOver(long long secondsAway) const {
    // During play, 60 seconds away gives false and 61 gives true.
    return playing_ && secondsAway > conOnbackOverTime;
}
