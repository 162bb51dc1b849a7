#include "app/runner/StoreKeys.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>

#include "engine/system/UserDefault.h"

namespace runner {

namespace {

const std::map<std::string, StoreType>& fixedKeys() {
    static const std::map<std::string, StoreType> keys = {
        // the player record
        {"coin_cat_num", StoreType::Int},
        {"coin_fish_num", StoreType::Int},
        {"pass_levels", StoreType::Int},
        {"pass_newLv_times", StoreType::Int},
        {"UnlockLevel", StoreType::Int},
        {"MAX_LEVEL", StoreType::Int},
        {"unlock_chapter_list", StoreType::Text},
        {"unlock_skin_list", StoreType::Text},
        {"gainEvalue_S_Num", StoreType::Int},
        {"used_click_times", StoreType::Int},
        {"can_open_times", StoreType::Int},
        {"newcome_flag", StoreType::Bool},
        {"music_on", StoreType::Bool},
        {"active_online", StoreType::Bool},
        {"lastLoginTime", StoreType::Int},
        {"surprise_times", StoreType::Int},
        {"use_tip_times", StoreType::Int},
        {"left_tip_times", StoreType::Int},
        {"oneline_time", StoreType::Int},
        {"oneline_index", StoreType::Int},
        {"login_track", StoreType::Bool},
        {"oppoLogin", StoreType::Bool},
        {"vivoNativeUserName", StoreType::Text},
        // the worn skin
        {"skin_index", StoreType::Int},
        // the match mode
        {"rankvalue", StoreType::Text},
        {"reach_index_v", StoreType::Int},
        {"matchAchieve", StoreType::Text},
        {"active_match", StoreType::Bool},
        {"active_match_intro", StoreType::Bool},
    };
    return keys;
}

// prefix + decimal chapter number + suffix.
bool matchesChapterKey(const std::string& key, const char* prefix, const char* suffix) {
    const std::string p(prefix), s(suffix);
    if (key.size() <= p.size() + s.size() || key.compare(0, p.size(), p) != 0) return false;
    if (key.compare(key.size() - s.size(), s.size(), s) != 0) return false;
    for (size_t i = p.size(); i < key.size() - s.size(); ++i)
        if (key[i] < '0' || key[i] > '9') return false;
    return true;
}

bool parseInt(const std::string& text, int& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end != text.c_str() + text.size() || v < INT_MIN || v > INT_MAX) return false;
    if (text[0] == ' ' || text[0] == '\t' || text[0] == '+') return false;
    out = static_cast<int>(v);
    return true;
}

}  // namespace

bool storeTypeOf(const std::string& key, StoreType& type) {
    if (auto it = fixedKeys().find(key); it != fixedKeys().end()) {
        type = it->second;
        return true;
    }
    if (matchesChapterKey(key, "UnlockLeve", "_Grade")) {
        type = StoreType::Int;
        return true;
    }
    if (matchesChapterKey(key, "evalue_chapter_", "") || matchesChapterKey(key, "evalueSNum_chapter_", "")) {
        type = StoreType::Text;
        return true;
    }
    return false;
}

bool applyStoreSetting(qv::UserDefault& store, const std::string& assignment, std::string& error) {
    const size_t eq = assignment.find('=');
    if (eq == std::string::npos || eq == 0) {
        error = "--set wants KEY=VALUE, got \"" + assignment + "\"";
        return false;
    }
    const std::string key = assignment.substr(0, eq);
    const std::string value = assignment.substr(eq + 1);
    StoreType type;
    if (!storeTypeOf(key, type)) {
        error = "--set: \"" + key + "\" is not a key the game keeps";
        return false;
    }
    switch (type) {
        case StoreType::Int: {
            int v = 0;
            if (!parseInt(value, v)) {
                error = "--set: \"" + key + "\" holds a whole number, not \"" + value + "\"";
                return false;
            }
            store.setIntegerForKey(key, v);
            return true;
        }
        case StoreType::Bool: {
            if (value == "true" || value == "1") store.setBoolForKey(key, true);
            else if (value == "false" || value == "0") store.setBoolForKey(key, false);
            else {
                error = "--set: \"" + key + "\" holds true or false, not \"" + value + "\"";
                return false;
            }
            return true;
        }
        case StoreType::Text:
            store.setStringForKey(key, value);
            return true;
    }
    return false;
}

}  // namespace runner
