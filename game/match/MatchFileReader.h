// The one reader of the match files "match.json", "matchLv.json" and "matchAI.json". The game
// (MatchConfig, through MatchFiles) and the level tool's check-match take every value here, so
// a value the tool refuses is a value the game refuses, in the same words. It knows only the
// text: no engine, no file search, no logging.
//
// A refused value is a Problem naming the file, the key and the value as written; the game
// logs it and refuses the match (or the reward) that needs it, the tool prints it.
#pragma once

#include <rapidjson/document.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace MatchFileReader {

inline constexpr const char* kMatchFile = "match.json";
inline constexpr const char* kLevelClassFile = "matchLv.json";
inline constexpr const char* kOpponentFile = "matchAI.json";

// The match screen's progress row holds seven markers a side.
inline constexpr int kMaxLevelsPerMatch = 7;
// A rank's hardship numbers the ranks: 1 (Bronze 5) .. 31 (King).
inline constexpr int kMaxHardship = 31;
// Coins of one entry, win or reward; the shipped files stay far below.
inline constexpr int kMaxCoins = 100000;
inline constexpr int kMaxTips = 100;
// Skins a reward may hand out: there are 45.
inline constexpr int kMaxSkins = 45;
// A time limit or an opponent's time for one level: an hour at most.
inline constexpr int kMaxSeconds = 3600;

struct Problem {
    std::string file;
    std::string key;    // the members leading to the value, each in quotes
    std::string value;  // the value as JSON (shortened), or "missing"
    std::string why;
    // "FILE KEY = VALUE: WHY", or "FILE: WHY" for the file as a whole (an empty key)
    std::string text() const;
};

// A value, or why there is none.
template <class T>
struct Read {
    std::optional<T> value;
    Problem problem;
    explicit operator bool() const { return value.has_value(); }
};

// Parses the text of `file` into `doc`: a UTF-8 byte-order mark is skipped, text after the root
// value ignored, and deep nesting is a parse error rather than a stack overflow. A problem when
// it is no JSON or its root is no object.
std::optional<Problem> parse(std::string_view text, const char* file, rapidjson::Document& doc);

// ---- match.json
struct Terms {
    int cost = 0;
    int winCoins = 0;
    int timeLimit = 0;
};
struct Range {
    int low = 0;
    int high = 0;
};
struct Reward {
    int coins = 0;
    int tips = 0;
    int skins = 0;
};

// "passLvNum": 1 .. kMaxLevelsPerMatch.
Read<int> levelsPerMatch(const rapidjson::Value& match);
// tierKey / subKey ("Lv_0" / "L1"): 1 .. kMaxHardship.
Read<int> hardship(const rapidjson::Value& match, const std::string& tierKey, const std::string& subKey);
// "baseInfo" rankKey: [cost 0.., win coins 0.., time limit 1..] with coins up to kMaxCoins and
// the limit up to kMaxSeconds.
Read<Terms> terms(const rapidjson::Value& match, const std::string& rankKey);
// "HardLV" rankKey: [low, high] with 1 <= low <= high.
Read<Range> hardnessRange(const rapidjson::Value& match, const std::string& rankKey);
// Why the range reads a class that matchLv.json "keys" does not list, or nothing: the
// opponent's times are looked up only for listed classes.
std::optional<Problem> rangeOutsideClasses(const std::string& rankKey, const Range& range,
                                           const std::vector<int>& keys);
// "achieve" rankKey: [coins, tips, skins], none below 0 nor above its bound.
Read<Reward> reward(const rapidjson::Value& match, const std::string& rankKey);

// ---- matchLv.json
struct LevelClasses {
    std::vector<int> keys;                          // the hardness classes, rising
    int sum = 0;                                    // levels 1 .. sum may carry a class
    std::map<int, std::vector<int>> levelsByClass;  // each class's levels, rising
};
// The whole file, which the game takes only when no problem is added: "keys" a non-empty rising
// list of classes 1 and up, "sum" 0 .. levelCount (the levels of the level files), "HDC" an
// object naming each level 1 .. "sum" at most once with a class of "keys".
LevelClasses levelClasses(const rapidjson::Value& lv, int levelCount, std::vector<Problem>& problems);

// ---- matchAI.json
// class -> least and most seconds as written; either may be the larger.
using Times = std::map<int, std::pair<double, double>>;
// opponentKey ("AI_2_3"): an object of classes "1" .. "N", each a pair of seconds above 0 and
// up to kMaxSeconds.
Read<Times> opponentTimes(const rapidjson::Value& ai, const std::string& opponentKey);

// A canonical positive decimal member name ("1", "17"; not "01", "+1" or "1a") as its number.
std::optional<int> decimalName(const rapidjson::Value& name);

}  // namespace MatchFileReader
