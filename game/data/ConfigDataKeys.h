// Every key the game keeps in the key-value store, with its type: one row each, so a tool that
// writes the store (the runner's "--set") finds a new key the day it is added. Code names a key
// through the constants below, each checked against its row when compiled.
// The record's keys are ConfigData's; screens go through ConfigData, except the two other owners
// of keys in the same store: the worn skin (SkinUtils) and the match mode.
#pragma once

#include <string>

namespace qv {
class UserDefault;
}

namespace ConfigDataKeys {

enum class KeyType {
    Int,
    Bool,
    Text,
    // Seconds since the epoch, kept as decimal text so it outlives 2038 (readTime/writeTime).
    Time,
};

struct StoreKey {
    // The key, or for a per-chapter key its pattern with one "%d" for the chapter number.
    const char* name;
    KeyType type;
    bool perChapter = false;
};

inline constexpr StoreKey kCatalogue[] = {
    // the player record
    {"coin_cat_num", KeyType::Int},
    {"coin_fish_num", KeyType::Int},
    {"pass_levels", KeyType::Int},
    {"pass_newLv_times", KeyType::Int},
    {"UnlockLevel", KeyType::Int},
    {"MAX_LEVEL", KeyType::Int},
    {"UnlockLeve%d_Grade", KeyType::Int, true},
    {"unlock_chapter_list", KeyType::Text},
    {"unlock_skin_list", KeyType::Text},
    {"evalue_chapter_%d", KeyType::Text, true},
    {"evalueSNum_chapter_%d", KeyType::Text, true},
    {"gainEvalue_S_Num", KeyType::Int},
    {"used_click_times", KeyType::Int},
    {"can_open_times", KeyType::Int},
    {"newcome_flag", KeyType::Bool},
    {"music_on", KeyType::Bool},
    {"active_online", KeyType::Bool},
    {"lastLoginTime", KeyType::Time},
    {"surprise_times", KeyType::Int},
    {"use_tip_times", KeyType::Int},
    {"left_tip_times", KeyType::Int},
    {"oneline_time", KeyType::Int},
    {"oneline_index", KeyType::Int},
    {"login_track", KeyType::Bool},
    {"oppoLogin", KeyType::Bool},
    {"vivoNativeUserName", KeyType::Text},
    // the worn skin (SkinUtils)
    {"skin_index", KeyType::Int},
    // the match mode
    {"rankvalue", KeyType::Text},
    {"reach_index_v", KeyType::Int},
    {"matchAchieve", KeyType::Text},
    {"active_match", KeyType::Bool},
    {"active_match_intro", KeyType::Bool},
};

namespace detail {
constexpr bool sameName(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}
}  // namespace detail

// The catalogued name, when it is there with this type; anything else does not compile.
consteval const char* catalogued(const char* name, KeyType type, bool perChapter = false) {
    for (const StoreKey& k : kCatalogue) {
        if (!detail::sameName(k.name, name)) continue;
        if (k.type != type || k.perChapter != perChapter) throw "store key catalogued with another type";
        return k.name;
    }
    throw "store key missing from the catalogue";
}

inline constexpr const char* kCoinCat = catalogued("coin_cat_num", KeyType::Int);
inline constexpr const char* kCoinFish = catalogued("coin_fish_num", KeyType::Int);
inline constexpr const char* kPassLevels = catalogued("pass_levels", KeyType::Int);
inline constexpr const char* kPassNewTimes = catalogued("pass_newLv_times", KeyType::Int);
inline constexpr const char* kUnlockLevel = catalogued("UnlockLevel", KeyType::Int);
inline constexpr const char* kMaxLevel = catalogued("MAX_LEVEL", KeyType::Int);
inline constexpr const char* kUnlockedInChapterFormat = catalogued("UnlockLeve%d_Grade", KeyType::Int, true);
inline constexpr const char* kUnlockChapterList = catalogued("unlock_chapter_list", KeyType::Text);
inline constexpr const char* kUnlockSkinList = catalogued("unlock_skin_list", KeyType::Text);
inline constexpr const char* kGradeFormat = catalogued("evalue_chapter_%d", KeyType::Text, true);
inline constexpr const char* kPointsFormat = catalogued("evalueSNum_chapter_%d", KeyType::Text, true);
inline constexpr const char* kPointsTotal = catalogued("gainEvalue_S_Num", KeyType::Int);
inline constexpr const char* kUsedClickTimes = catalogued("used_click_times", KeyType::Int);
inline constexpr const char* kCanOpenTimes = catalogued("can_open_times", KeyType::Int);
inline constexpr const char* kNewcomeFlag = catalogued("newcome_flag", KeyType::Bool);
inline constexpr const char* kMusicOn = catalogued("music_on", KeyType::Bool);
inline constexpr const char* kActiveOnline = catalogued("active_online", KeyType::Bool);
inline constexpr const char* kLastLoginTime = catalogued("lastLoginTime", KeyType::Time);
inline constexpr const char* kSurpriseTimes = catalogued("surprise_times", KeyType::Int);
inline constexpr const char* kUseTipTimes = catalogued("use_tip_times", KeyType::Int);
inline constexpr const char* kLeftTipTimes = catalogued("left_tip_times", KeyType::Int);
inline constexpr const char* kOnlineTime = catalogued("oneline_time", KeyType::Int);
inline constexpr const char* kOnlineIndex = catalogued("oneline_index", KeyType::Int);
inline constexpr const char* kLoginTrack = catalogued("login_track", KeyType::Bool);
inline constexpr const char* kOppoLogin = catalogued("oppoLogin", KeyType::Bool);
inline constexpr const char* kVivoUserName = catalogued("vivoNativeUserName", KeyType::Text);
inline constexpr const char* kSkinIndex = catalogued("skin_index", KeyType::Int);
inline constexpr const char* kRankValue = catalogued("rankvalue", KeyType::Text);
inline constexpr const char* kReachIndex = catalogued("reach_index_v", KeyType::Int);
inline constexpr const char* kMatchAchieve = catalogued("matchAchieve", KeyType::Text);
inline constexpr const char* kActiveMatch = catalogued("active_match", KeyType::Bool);
inline constexpr const char* kActiveMatchIntro = catalogued("active_match_intro", KeyType::Bool);

// The row a stored key belongs to ("evalue_chapter_3" to the row "evalue_chapter_%d"), or
// nullptr for a key the game does not keep.
const StoreKey* findKey(const std::string& key);

// A Time key. Stores written before it outgrew an int hold the int form, which reads as it is;
// a damaged text reads as the default. Writing always leaves the text form.
long long readTime(qv::UserDefault& store, const char* key, long long defaultValue);
void writeTime(qv::UserDefault& store, const char* key, long long seconds);
// Whole decimal seconds, as written by writeTime; false for anything else.
bool parseTime(const std::string& text, long long& out);

// An int key whose stored value must lie in lo .. hi: one past it reads as the nearest bound,
// with one log line (until the key is written again) naming the key, the value found and the
// value used.
int readInt(qv::UserDefault& store, const std::string& key, int defaultValue, int lo, int hi);

// a + b held inside the int range; stored counters may hold anything.
int addClamped(int a, int b);
// A per-chapter key such as "evalue_chapter_3".
std::string perChapter(const char* format, int chapter);

}  // namespace ConfigDataKeys
