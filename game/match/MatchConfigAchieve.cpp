// The rank achievement records: which rank rewards were taken, stored as "A_<index>_<0|1>,"
// for every rank position in ascending order.
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/system/UserDefault.h"
#include "game/match/MatchConfig.h"
#include "game/match/MatchFiles.h"
#include "game/data/ConfigDataKeys.h"

namespace {

// "A_<digits><one separator><digits>"; the two letters before the first number are not read.
bool parseRecord(const std::string& piece, int& index, bool& taken) {
    size_t i = 2;
    const auto digits = [&](int& out) {
        const size_t start = i;
        out = 0;
        while (i < piece.size() && piece[i] >= '0' && piece[i] <= '9' && i - start < 6)
            out = out * 10 + (piece[i++] - '0');
        return i > start;
    };
    int value = 0;
    if (piece.size() < 3 || !digits(index) || i >= piece.size()) return false;
    ++i;
    if (!digits(value) || i != piece.size()) return false;
    taken = value != 0;
    return true;
}

}  // namespace

std::map<int, bool> MatchConfig::getAchieveRecorder() {
    if (achieveText_.empty()) {
        createImitList();
        seriesAchieveRecord(0, false);
    } else if (achieve_.empty()) {
        loadAchieveRecorder();
    }
    return achieve_;
}

void MatchConfig::createImitList() {
    achieve_.clear();
    for (int i = 0; i < getTotalRankNum(); ++i) achieve_[i] = false;
}

void MatchConfig::loadAchieveRecorder() {
    achieve_.clear();
    int skipped = 0;
    size_t start = 0;
    while (start <= achieveText_.size()) {
        size_t end = achieveText_.find(',', start);
        if (end == std::string::npos) end = achieveText_.size();
        const std::string piece = achieveText_.substr(start, end - start);
        start = end + 1;
        if (piece.empty()) continue;
        int index = -1;
        bool taken = false;
        // A damaged piece is dropped rather than read as some other rank's record.
        if (!parseRecord(piece, index, taken) || index >= getTotalRankNum()) {
            ++skipped;
            continue;
        }
        achieve_[index] = taken;
    }
    if (skipped > 0) QV_LOG("Error: MatchConfig %d damaged achievement records in \"matchAchieve\" skipped", skipped);
}

void MatchConfig::seriesAchieveRecord(const int& index, bool taken) {
    if (index < 0 || index >= getTotalRankNum()) {
        QV_LOG("Error: MatchConfig achievement index %d is outside the ranks", index);
        return;
    }
    // The whole text is rebuilt from the map: it must hold the stored records first, or one
    // call would drop all the others.
    if (achieve_.empty()) {
        if (achieveText_.empty()) createImitList();
        else loadAchieveRecorder();
    }
    achieve_[index] = taken;
    std::string text;
    char buf[32];
    for (const auto& [i, t] : achieve_) {
        std::snprintf(buf, sizeof buf, "A_%d_%d,", i, t ? 1 : 0);
        text += buf;
    }
    achieveText_ = text;
    qv::UserDefault::getInstance().setStringForKey(ConfigDataKeys::kMatchAchieve, achieveText_);
}

std::string MatchConfig::getAchieveRewardKeyByRankV(const int& index) const {
    return MatchLadder::rankKey(index / MatchLadder::kSubLevels, index % MatchLadder::kSubLevels);
}

bool MatchConfig::getAchieveRankReward(const int& index, int& coins, int& tips, int& skins) const {
    rapidjson::Document doc;
    if (!MatchFiles::read("match", doc)) return false;
    const auto reward = MatchFileReader::reward(doc, getAchieveRewardKeyByRankV(index));
    if (!reward) {
        MatchFiles::logRefused(reward.problem, "reward refused");
        return false;
    }
    coins = reward.value->coins;
    tips = reward.value->tips;
    skins = reward.value->skins;
    return true;
}
