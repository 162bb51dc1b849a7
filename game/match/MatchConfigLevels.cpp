// The match terms of a rank, the match's level set, the opponent's time per level, who won and
// the background rule.
#include <algorithm>
#include <cstdlib>

#include "engine/core/Log.h"
#include "game/data/ConfigData.h"
#include "game/data/MgrChapter.h"
#include "game/match/MatchConfig.h"
#include "game/match/MatchFileReader.h"
#include "game/match/MatchFiles.h"

namespace {

// Redraws of a level already in the match before the draw takes the next free one, so a
// generator stuck on one value cannot hang the build.
constexpr int kRedrawsPerLevel = 1000;
// Problems of a damaged "matchLv" logged one by one before the rest are counted.
constexpr size_t kLoggedProblems = 5;

constexpr const char* kMatchRefused = "match refused";

}  // namespace

// ---- match terms

void MatchConfig::loadMatchInfo() {
    // The fields are written only after the reader has accepted all three terms. An unreadable or
    // refused file therefore leaves the former terms together with the rank they were stamped
    // with.
    rapidjson::Document doc;
    if (!MatchFiles::read("match", doc)) return;
    const auto terms = MatchFileReader::terms(doc, MatchLadder::rankKey(tier_, sub_));
    if (!terms) {
        MatchFiles::logRefused(terms.problem, kMatchRefused);
        return;
    }
    matchCost_ = terms.value->cost;
    winCoins_ = terms.value->winCoins;
    timeLimit_ = terms.value->timeLimit;
    // Stamps the terms with the rank they were read for. A later change of rank makes
    // hasMatchTerms false without clearing anything, and buildLevelInfo then loads them again.
    termsRankIndex_ = getRankAchieveValue();
}

// The test for 0 and up keeps a negative stamp from counting as terms, even if the current rank's
// value were the same negative number.
bool MatchConfig::hasMatchTerms() const { return termsRankIndex_ >= 0 && termsRankIndex_ == getRankAchieveValue(); }

bool MatchConfig::isHaveEnoughCoin() const {
    return hasMatchTerms() && ConfigData::getInstance()->getCoinCat() >= matchCost_;
}

// ---- level sets

// Both single integers are taken through the match files' reader, as the level tool takes
// them, rather than the generic integer reader: a value out of its range is refused, not used.
void MatchConfig::readConfigLevelNum() {
    // -1 marks the count as not read yet. An accepted count is kept for later builds, while a
    // refused one leaves -1, so the next build reads the file again.
    if (levelsPerMatch_ != -1) return;
    rapidjson::Document doc;
    if (!MatchFiles::read("match", doc)) return;
    const auto count = MatchFileReader::levelsPerMatch(doc);
    if (!count) {
        MatchFiles::logRefused(count.problem, kMatchRefused);
        return;
    }
    levelsPerMatch_ = *count.value;
}

void MatchConfig::readConfigHardship() {
    // Unlike the level count, this depends on the rank and is read at every call. Clearing it
    // first means a failed read ends below 1, which buildLevelInfo refuses, instead of keeping
    // another rank's value.
    hardship_ = -1;
    const std::vector<std::string> keys = getHardshipSeekList();
    if (keys.size() != 2) return;
    rapidjson::Document doc;
    if (!MatchFiles::read("match", doc)) return;
    const auto hardship = MatchFileReader::hardship(doc, keys[0], keys[1]);
    if (!hardship) {
        MatchFiles::logRefused(hardship.problem, kMatchRefused);
        return;
    }
    hardship_ = *hardship.value;
}

// The length of the result tells how far the lookup came: two keys on success, the tier key alone
// when the sub-level is bad, none when the tier is. readConfigHardship goes on only with two.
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
    const auto range = MatchFileReader::hardnessRange(doc, key);
    if (!range) {
        MatchFiles::logRefused(range.problem, kMatchRefused);
        return false;
    }
    // Needs hardnessKeys_, so loadConfigLevelInfo has to run first; with no keys each range is
    // refused. With keys 1, 2, 4 a range of 1..3 is refused because of class 3, and hardLow_ and
    // hardHigh_ keep their former values.
    if (const auto outside = MatchFileReader::rangeOutsideClasses(key, *range.value, hardnessKeys_)) {
        MatchFiles::logRefused(*outside, kMatchRefused);
        return false;
    }
    hardLow_ = range.value->low;
    hardHigh_ = range.value->high;
    return true;
}

void MatchConfig::loadConfigLevelInfo() {
    // Filled keys mean the table was accepted earlier, so it is parsed only until the first
    // success.
    if (!hardnessKeys_.empty()) return;
    // Read again from scratch: a refused file leaves no keys, so this runs at every build.
    levelsByHardness_.clear();
    rapidjson::Document doc;
    if (!MatchFiles::read("matchLv", doc)) return;
    std::vector<MatchFileReader::Problem> problems;
    const int levels = static_cast<int>(MgrChapter::getInstance()->getSumLevels());
    MatchFileReader::LevelClasses classes = MatchFileReader::levelClasses(doc, levels, problems);
    // One table for every match: any damage in it refuses them all.
    if (!problems.empty()) {
        for (size_t i = 0; i < problems.size() && i < kLoggedProblems; ++i)
            MatchFiles::logRefused(problems[i], "every match refused");
        if (problems.size() > kLoggedProblems)
            QV_LOG("Error: MatchConfig matchLv.json has %zu more problems", problems.size() - kLoggedProblems);
        return;
    }
    hardnessKeys_ = std::move(classes.keys);
    levelsByHardness_ = std::move(classes.levelsByClass);
}

// Fills matchLevels_ and matchLevelHardness_ side by side: entry k of the second is the class of
// the level at entry k of the first. Both are emptied before the first check, so each refusal
// leaves them empty.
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

    // The pool is the levels of the classes in range laid end to end, and a span holds the index
    // just past its class. If class 3 has four levels and class 4 has two, the ends are 4 and 6,
    // so pool index 4 belongs to class 4.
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
            // A class whose levels were all skipped gets the same end as the span before it. The
            // search below takes the first end above the index and so never picks such a class.
            spans.push_back({it->first, pool.size()});
        }
    }
    if (unknown > 0) QV_LOG("Error: MatchConfig %d match levels are not in the level files", unknown);
    const int size = static_cast<int>(pool.size());
    // Beyond refusing a short match, this guarantees that size is at least 1 for the modulo below
    // and that a free slot is left at each draw, without which the walk to the next free slot
    // would not end.
    if (size < levelsPerMatch_) {
        QV_LOG("Error: MatchConfig hardness %d..%d holds %d levels, fewer than a match of %d, match refused", hardLow_,
               hardHigh_, size, levelsPerMatch_);
        return false;
    }

    std::vector<bool> taken(pool.size(), false);
    for (int k = 0; k < levelsPerMatch_; ++k) {
        int idx = drawRand() % size;
        // Redrawing comes first so that a repeat is not simply replaced by its neighbour. If the
        // redraws run out, the walk wraps around: in a pool of 5 with slot 4 taken it tries slot 0
        // next.
        for (int tries = 0; taken[static_cast<size_t>(idx)] && tries < kRedrawsPerLevel; ++tries)
            idx = drawRand() % size;
        while (taken[static_cast<size_t>(idx)]) idx = (idx + 1) % size;
        taken[static_cast<size_t>(idx)] = true;
        matchLevels_.push_back(pool[static_cast<size_t>(idx)]);
        // The last span ends at the pool size and idx is below it, so a span is found each time.
        const auto span = std::find_if(spans.begin(), spans.end(),
                                       [idx](const Span& s) { return static_cast<size_t>(idx) < s.end; });
        matchLevelHardness_.push_back(span->cls);
    }
    return true;
}

// Prepares a whole match for the current rank. The class table has to be loaded before
// createNewLevlInfo, which checks the rank's range against its keys and draws from its levels.
// matchReady_ drops at the start and rises only after all steps have passed.
bool MatchConfig::buildLevelInfo() {
    position_ = -1;
    matchLevels_.clear();
    matchReady_ = false;
    readConfigHardship();
    readConfigLevelNum();
    loadConfigLevelInfo();
    // What is wrong was logged where it was read.
    if (hardship_ < 1 || levelsPerMatch_ < 1 || hardnessKeys_.empty()) {
        // loadEnterGameInfo and gameAgain take an empty class list as the sign of no match, so the
        // classes of the previous match must not survive a refusal.
        matchLevelHardness_.clear();
        QV_LOG("Error: MatchConfig the match files give no match for %s, match refused",
               MatchLadder::rankKey(tier_, sub_).c_str());
        return false;
    }
    // No terms, no match: nothing is invented for a rank the file lacks.
    if (!hasMatchTerms()) loadMatchInfo();
    if (!hasMatchTerms()) {
        matchLevelHardness_.clear();
        QV_LOG("Error: MatchConfig no match terms for %s, match refused", MatchLadder::rankKey(tier_, sub_).c_str());
        return false;
    }
    if (!createNewLevlInfo()) return false;
    // Moves position_ from -1 to 0 and looks up the first level's chapter and index. The result
    // can be ignored, as a match of at least one level cannot be over here.
    overOneLevel();
    matchReady_ = true;
    return true;
}

// True means that no level is left, and position_ then stays on the last one. In a match of 3 the
// calls move it from -1 to 0, 1 and 2 with false, and the fourth call returns true.
bool MatchConfig::overOneLevel() {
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
    // Emptied before reading, so after a failure loadEnterGameInfo finds no times and refuses the
    // match instead of using those of an earlier opponent.
    aiTimes_.clear();
    rapidjson::Document doc;
    if (!MatchFiles::read("matchAI", doc)) return;
    const auto times = MatchFileReader::opponentTimes(doc, getAIRankConfigKey());
    if (!times) {
        MatchFiles::logRefused(times.problem, kMatchRefused);
        return;
    }
    for (const auto& [cls, t] : *times.value)
        aiTimes_.emplace(cls, _XAI_TIME_CONFIG{static_cast<float>(t.first), static_cast<float>(t.second)});
}

// An empty class list passes, so both callers test for that themselves.
bool MatchConfig::opponentTimesCoverMatch() const {
    for (const int cls : matchLevelHardness_) {
        if (aiTimes_.count(cls)) continue;
        QV_LOG("Error: MatchConfig matchAI.json \"%s\" has no time for class %d of this match; match refused",
               getAIRankConfigKey().c_str(), cls);
        return false;
    }
    return true;
}

std::string MatchConfig::getAIRankConfigKey() const { return MatchLadder::opponentKey(aiTier_, aiSub_); }

// Sets the bounds from which randomEachLvTime draws. The early returns leave the previous bounds
// in place.
void MatchConfig::readConfigAiPassTime(const int& hardness) {
    if (hardnessKeys_.empty() || aiTimes_.empty()) {
        QV_LOG("Error: MatchConfig::readConfigAiPassTime1");
        return;
    }
    // The first and last key are the smallest and largest class only because the reader refuses
    // keys that do not rise.
    if (hardness < hardnessKeys_.front() || hardness > hardnessKeys_.back()) {
        QV_LOG("Error: MatchConfig::readConfigAiPassTime2");
        return;
    }
    auto it = aiTimes_.find(hardness);
    if (it == aiTimes_.end()) {
        // A class the table lacks has no time of its own: zero seconds would hand the opponent
        // the level. The nearest class with a time stands in, the lower one on a tie.
        auto above = aiTimes_.lower_bound(hardness);
        // With times for classes 2 and 6, class 4 is equally far from both and takes 2, while
        // class 5 takes 6. Below the first class there is only the one above, and past the last
        // only the one below.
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
    // The file may give the two times in either order.
    if (aiLeast_ > aiMost_) std::swap(aiLeast_, aiMost_);
}

// A draw of 0.25 between 20 and 30 seconds gives 22.5.
void MatchConfig::randomEachLvTime() {
    aiLevelTime_ = aiLeast_ + (aiMost_ - aiLeast_) * static_cast<float>(drawUnit());
}

// Needs the class list of a successful buildLevelInfo. The time for the first level is drawn
// before the table is checked, so the fields may have changed even when this returns false.
bool MatchConfig::loadEnterGameInfo() {
    aiLevelsDone_ = 0;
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
    return opponentTimesCoverMatch();
}

void MatchConfig::NextLvAi() {
    // The number of levels the opponent has finished is also the index of its next one. It is not
    // advanced here; once it reaches the size of the list there is nothing left to time.
    if (aiLevelsDone_ < 0 || aiLevelsDone_ >= static_cast<int>(matchLevelHardness_.size())) return;
    readConfigAiPassTime(matchLevelHardness_[static_cast<size_t>(aiLevelsDone_)]);
    randomEachLvTime();
}

bool MatchConfig::gameAgain() {
    // The replay draws new levels, whose classes may differ from those of the last match, so the
    // kept time table is checked against them again.
    const bool built = buildLevelInfo();
    aiLevelsDone_ = 0;
    if (!built || matchLevelHardness_.empty() || !opponentTimesCoverMatch()) return false;
    // The opponent of a replay keeps its time table.
    readConfigAiPassTime(matchLevelHardness_[0]);
    randomEachLvTime();
    return true;
}

// ---- who won

bool MatchConfig::isAiWin() const { return aiLevelsDone_ >= levelsPerMatch_; }
// The same condition on which overOneLevel returns true. It already holds while the last level is
// the current one, so it means a win only once that level is completed.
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
    // An absence of exactly the limit does not count yet.
    return playing_ && secondsAway > conOnbackOverTime;
}
