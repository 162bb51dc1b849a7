// Store keys of the player record and two small helpers shared by the ConfigData sources.
// Internal to game/data: screens go through ConfigData, never through the keys.
#pragma once

#include <string>

namespace ConfigDataKeys {

inline constexpr const char* kCoinCat = "coin_cat_num";
inline constexpr const char* kCoinFish = "coin_fish_num";
inline constexpr const char* kPassLevels = "pass_levels";
inline constexpr const char* kPassNewTimes = "pass_newLv_times";
inline constexpr const char* kUnlockLevel = "UnlockLevel";
inline constexpr const char* kMaxLevel = "MAX_LEVEL";
inline constexpr const char* kUnlockedInChapterFormat = "UnlockLeve%d_Grade";
inline constexpr const char* kUnlockChapterList = "unlock_chapter_list";
inline constexpr const char* kUnlockSkinList = "unlock_skin_list";
inline constexpr const char* kGradeFormat = "evalue_chapter_%d";
inline constexpr const char* kPointsFormat = "evalueSNum_chapter_%d";
inline constexpr const char* kPointsTotal = "gainEvalue_S_Num";
inline constexpr const char* kUsedClickTimes = "used_click_times";
inline constexpr const char* kCanOpenTimes = "can_open_times";
inline constexpr const char* kNewcomeFlag = "newcome_flag";
inline constexpr const char* kMusicOn = "music_on";
inline constexpr const char* kActiveOnline = "active_online";
inline constexpr const char* kLastLoginTime = "lastLoginTime";
inline constexpr const char* kSurpriseTimes = "surprise_times";
inline constexpr const char* kUseTipTimes = "use_tip_times";
inline constexpr const char* kLeftTipTimes = "left_tip_times";
inline constexpr const char* kOnlineTime = "oneline_time";
inline constexpr const char* kOnlineIndex = "oneline_index";
inline constexpr const char* kLoginTrack = "login_track";
inline constexpr const char* kOppoLogin = "oppoLogin";
inline constexpr const char* kVivoUserName = "vivoNativeUserName";

// a + b held inside the int range; stored counters may hold anything.
int addClamped(int a, int b);
// A per-chapter key such as "evalue_chapter_3".
std::string perChapter(const char* format, int chapter);

}  // namespace ConfigDataKeys
