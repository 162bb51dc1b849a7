// The rank ladder on its own, with no store and no engine: the tier and sub-level keys, the
// named ladder constants every rule reads its thresholds from, the star capacities, the rule
// that moves a rank after one match, the country codes of the flags and the rank picture names.
// MatchConfig applies these rules to the player's and the opponent's rank alike.
//
// A rank is (tier, sub-level, stars): tier 0 Bronze .. 5 Master, 6 King; sub-level 0 .. 4,
// shown as 5 minus it; King keeps sub-level 0. Rank index = tier * 5 + sub-level (King 30).
#pragma once

#include <string>
#include <vector>

namespace MatchLadder {

struct Rank {
    int tier = 0;
    int sub = 0;
    int stars = 1;
    bool operator==(const Rank&) const = default;
};

inline constexpr int kSubLevels = 5;
inline constexpr int kTiers = 7;
inline constexpr int kKingTier = 6;
// Rank positions: 30 sub-levels and King.
inline constexpr int kRankPositions = kTiers * kSubLevels - 4;
inline constexpr int kCountryCount = 204;

// "Lv_0" .. "Lv_6" and "L1" .. "L5".
const std::vector<std::string>& tierKeys();
const std::vector<std::string>& subLevelKeys();
// "" for an index outside the list, so a damaged rank reads as no key rather than a crash.
std::string tierKey(int tier);
std::string subLevelKey(int sub);

// A ladder constant by name ("key_0_up", "key_rk_2", ...). A name the table lacks logs and
// reads as 0; the built-in table holds every name the rules use.
int constant(const char* name);

// Star capacity of a sub-level of `tier` (1, 2, 3, 4, 5, 5 for Bronze .. Master); 0 for King
// and for a tier outside the ladder.
int starCapacity(int tier);

bool isKing(const Rank& r);
int rankIndex(const Rank& r);
// A rank index split into tier and sub-level; indexes 30 and 31 (the opponent draw reaches
// 31) are King with sub-level 0.
Rank rankOfIndex(int index, int stars);
// Whether the rank is one this ladder holds: tier 0..6, sub-level 0..4 (0 for King), stars >= 0.
bool isValid(const Rank& r);

// The rank after one match. A loss in Bronze or Silver leaves it as it is (`changed` false).
Rank afterMatch(const Rank& r, bool win, bool* changed = nullptr);
// A loss can cost rank from Gold upwards.
bool canLoseRank(const Rank& r);

// "rk_<tier>_<5 - sub>" (match terms, hardness ranges, rewards) and "AI_<tier>_<5 - sub>"
// (opponent times).
std::string rankKey(int tier, int sub);
std::string opponentKey(int tier, int sub);

// Picture names: the tier icon, the tier's name and the sub-level's number.
std::string tierIcon(int tier);
std::string tierText(int tier);
std::string subLevelNumber(int sub);

// The two-letter codes in flag order; "" outside 0 .. 203.
const std::vector<std::string>& countryCodes();
std::string countryCode(int index);
std::string flagPicture(const std::string& code);

}  // namespace MatchLadder
