// Store keys of the ranked match mode. Kept beside MatchConfig for now; they are the same names
// as the match rows of the player record's key catalogue (game/data/ConfigDataKeys.h).
#pragma once

namespace MatchKeys {

// The player's rank as "rd_<tier>_<sub-level>_<stars>".
inline constexpr const char* kRankValue = "rankvalue";
// Best rank index reached after a win.
inline constexpr const char* kReachIndex = "reach_index_v";
// Achievement records, "A_<rank index>_<0|1>," in ascending rank index.
inline constexpr const char* kMatchAchieve = "matchAchieve";
inline constexpr const char* kActiveMatch = "active_match";
inline constexpr const char* kActiveMatchIntro = "active_match_intro";

}  // namespace MatchKeys
