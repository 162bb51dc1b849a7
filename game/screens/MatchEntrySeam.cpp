/*
 * Answers questions about the match mode from the key-value store, ConfigData, a JSON file and the
 * host. Nothing is cached: each call reads its source again, so a stored change shows at the next
 * call. Missing or malformed data leads to a default instead of an error.
 */
#include "game/screens/MatchEntrySeam.h"

#include <rapidjson/document.h>

#include <cstdio>
#include <string>

#include "engine/system/FileUtils.h"
#include "engine/system/UserDefault.h"
#include "game/data/ConfigData.h"
#include "game/platform/CrossSDK.h"

namespace {

// Valid rank indexes run from 0 to 30.
constexpr int kRankCount = 31;
constexpr int kLowestCost = 50;  // Bronze 5, the rank every player starts at

qv::UserDefault& store() { return qv::UserDefault::getInstance(); }

// The player's rank key in the match terms ("rk_T_S", S the shown sub-level), from the stored
// "rd_T_S_STARS"; Bronze 5 when nothing (or nothing readable) is stored.
std::string rankKey() {
    // "rd_2_1_3" gives "rk_2_4", since the shown sub-level is 5 - 1. Stars are parsed only to
    // require a complete value.
    int tier = 0, sub = 0, stars = 0;
    const std::string stored = store().getStringForKey("rankvalue", "");
    if (std::sscanf(stored.c_str(), "rd_%d_%d_%d", &tier, &sub, &stars) != 3 || tier < 0 || tier > 6 || sub < 0 ||
        sub > 4)
        tier = sub = 0;
    if (tier == 6) sub = 0;  // King has one sub-level, shown as 5
    return "rk_" + std::to_string(tier) + "_" + std::to_string(5 - sub);
}

}  // namespace

namespace MatchEntrySeam {

bool isMatchBeingActived() {
    // The comparison is strict: 5 passed levels keep the mode closed, the sixth opens it.
    return store().getBoolForKey("active_match", false) || ConfigData::getInstance()->getPassLevels() > kActiveLevelsNum;
}

int getActivLvNum() { return kActiveLevelsNum; }

int getMatchCostCoin() {
    rapidjson::Document doc;
    const std::string text = qv::FileUtils::getInstance().getStringFromFile("config/match.json");
    // The iterative flag keeps deep nesting off the call stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) return kLowestCost;
    const auto base = doc.FindMember("baseInfo");
    if (base == doc.MemberEnd() || !base->value.IsObject()) return kLowestCost;
    const std::string key = rankKey();
    const auto terms = base->value.FindMember(key.c_str());
    // The price is the first element of the rank's array.
    if (terms == base->value.MemberEnd() || !terms->value.IsArray() || terms->value.Empty() || !terms->value[0].IsInt())
        return kLowestCost;
    return terms->value[0].GetInt();
}

bool isNetWorkConnected() { return CrossSDK::isNetConnected(); }

int getReachLvAchieve() { return store().getIntegerForKey("reach_index_v", 0); }

std::map<int, bool> getAchieveRecorder() {
    std::map<int, bool> records;
    const std::string stored = store().getStringForKey("matchAchieve", "");
    size_t at = 0;
    while (at < stored.size()) {
        const size_t comma = stored.find(',', at);
        const std::string entry = stored.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        int index = -1, taken = 0;
        // "A_0_1,A_3_0" gives {0: true, 3: false}. Unreadable or out-of-range entries are skipped,
        // and a repeated index keeps its last value.
        if (std::sscanf(entry.c_str(), "A_%d_%d", &index, &taken) == 2 && index >= 0 && index < kRankCount)
            records[index] = taken != 0;
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    if (records.empty())
        for (int i = 0; i < kRankCount; ++i) records[i] = false;
    return records;
}

}  // namespace MatchEntrySeam
