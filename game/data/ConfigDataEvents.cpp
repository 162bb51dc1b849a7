// Analytics: every design event id is built here, so screens only say what happened. Sending is
// fire-and-forget through the host bridge.
#include <string>

#include "game/data/ConfigData.h"
#include "game/data/ConfigDataKeys.h"
#include "game/platform/CrossSDK.h"

namespace {

void send(const std::string& id) { CrossSDK::addDesignEvent(id.c_str(), ""); }

// The number is joined straight onto the prefix without padding, so a leading zero has to be part
// of the prefix: "Newcomer:pass_0" and 2 give "Newcomer:pass_02".
std::string numbered(const char* prefix, int n) { return prefix + std::to_string(n); }

}  // namespace

void ConfigData::GA_enterGame() { send("Enter_game"); }

void ConfigData::GA_checkPassNewRecord(const int& chapter, const int& level) {
    // Called before the win is stored, so the unlocked count is the one from before the win.
    const int u = curChapterUnlocked_;
    // The level must equal the unlocked count, so a replay of an earlier level does not send this:
    // with 2 levels unlocked in chapter 1, winning level 2 sends it and winning level 1 does not.
    if (chapter == frontierChapter_ && u >= 1 && u <= 3 && chapter == 1 && level == u) {
        send(numbered("Newcomer:pass_0", u));
    }
    // Turns the level into a running number across chapters: with 20 levels counted in chapter 1,
    // level 5 of chapter 2 becomes 25. The sum is taken in long long so it cannot overflow before
    // the range check.
    const long long before = chapter > 1 ? getResetLevelNums(1, chapter - 1) : 0;
    const long long n = static_cast<long long>(level) + before;
    if (n >= 4 && n <= 50) send(numbered("Level:pass4To50_", static_cast<int>(n)));
}

void ConfigData::GA_gainDoubleReward() { send("Reward:Doubletimes"); }
void ConfigData::GA_passByTip() { send("TipUsed:ByTip"); }

void ConfigData::GA_openSuprisePresent(const int& kind) {
    if (kind == 1) send("Present:open_fish");
    else if (kind == 2) send("Present:open_video");
}

void ConfigData::GA_jumpToSkinChoice() { send("click_cat"); }
void ConfigData::GA_changeSkin() { send("use_now"); }
void ConfigData::GA_failShowVideo() { send("failedShowVideo"); }
void ConfigData::GA_failShowInteral() { send("failedShowInteral"); }
void ConfigData::GA_getBtnFailShowInteral() { send("failedGetBtn"); }

void ConfigData::GA_getOnlineRewardByType(const int& index) {
    static constexpr int kMinutes[] = {3, 5, 8, 15, 30, 60, 120};
    // The bound has to follow the table, whose last index is 6; index 3 sends "online:min_15".
    if (index < 0 || index > 6) return;
    send(numbered("online:min_", kMinutes[index]));
}

void ConfigData::GA_successEnterMatch() {
    send("Success_enter");
    GA_getMatchEachDay();
}

void ConfigData::GA_getMatchEachDay() {
    // The flag is set in memory and in the store, so entering again while it is set sends only
    // "Success_enter".
    if (matchEntrySentToday_) return;
    matchEntrySentToday_ = true;
    setBool(ConfigDataKeys::kLoginTrack, true);
    send("Challenge_number");
}

void ConfigData::GA_keepRankVideo() { send("video_Rank_protection"); }
void ConfigData::GA_doubleMatchVideo() { send("video_Double_claim"); }

void ConfigData::GA_getMatchAchieve(const int& k) {
    if (k >= 1 && k <= 31) send(numbered("Rank_reward_", k));
}

void ConfigData::GA_unlockSkin(const int& owned) {
    // The id carries one less than the count passed in: 2 sends "Skin:unlock_1", 11 sends
    // "Skin:unlock_10".
    if (owned >= 2 && owned <= 11) send(numbered("Skin:unlock_", owned - 1));
}

void ConfigData::GA_unlockChapter(const int& chapter, const int& how) {
    // The two events are independent: a chapter outside 1 to 4 still reports how it was unlocked.
    if (chapter >= 1 && chapter <= 4) send(numbered("chapter:unlock_", chapter));
    if (how == 1) send("chapter:unlock_gold");
    else if (how == 2) send("chapter:unlock_video");
}
