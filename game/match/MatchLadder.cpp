/*
 * Holds the ranked ladder as pure functions over a rank value, with no state beyond constant
 * tables built on first use. `afterMatch` is the centre: it reads its thresholds by name through
 * `constant`, asks `starCapacity` how many stars a sub-level takes and `canLoseRank` whether a
 * loss counts. The rest converts ranks to and from indexes, keys and picture names.
 */
#include "game/match/MatchLadder.h"

#include <cstdio>
#include <map>

#include "engine/core/Log.h"

namespace MatchLadder {

namespace {

const std::map<std::string, int>& constants() {
    static const std::map<std::string, int> table{
        {"key_0_up", 5},    {"key_x_up", 6},    {"key_0_down", 0},  {"key_1_up", 4},
        {"key_1_down", 0},  {"key_2_up", 5},    {"key_2_down", 0},  {"key_0_rdown", 1},
        {"key_1_rdown", 0}, {"key_2_rdown", 0}, {"key_rk_0", 0},    {"key_rk_1", 1},
        {"key_rk_2", 2},    {"key_rk_3", 3},    {"key_rk_4", 4},    {"key_rk_5", 5},
        {"key_rk_6", 6},
    };
    return table;
}

std::string format(const char* pattern, int value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, value);
    return buf;
}

}  // namespace

const std::vector<std::string>& tierKeys() {
    static const std::vector<std::string> keys{"Lv_0", "Lv_1", "Lv_2", "Lv_3", "Lv_4", "Lv_5", "Lv_6"};
    return keys;
}

const std::vector<std::string>& subLevelKeys() {
    static const std::vector<std::string> keys{"L1", "L2", "L3", "L4", "L5"};
    return keys;
}

std::string tierKey(int tier) {
    const auto& keys = tierKeys();
    return tier >= 0 && tier < static_cast<int>(keys.size()) ? keys[static_cast<size_t>(tier)] : std::string();
}

std::string subLevelKey(int sub) {
    const auto& keys = subLevelKeys();
    return sub >= 0 && sub < static_cast<int>(keys.size()) ? keys[static_cast<size_t>(sub)] : std::string();
}

// A misspelt name does not stop the game: it logs and reads as 0, which the rules would then use
// as a real threshold.
int constant(const char* name) {
    const auto& table = constants();
    auto it = table.find(name);
    if (it == table.end()) {
        QV_LOG("Error: MatchConfig ladder constant %s is missing", name);
        return 0;
    }
    return it->second;
}

int starCapacity(int tier) {
    static constexpr int kCapacity[] = {1, 2, 3, 4, 5, 5};
    // The table has one entry for each tier below King, so the bound must stay in step with its
    // length.
    return tier >= 0 && tier < kKingTier ? kCapacity[tier] : 0;
}

bool isKing(const Rank& r) { return r.tier >= constant("key_x_up"); }

int rankIndex(const Rank& r) { return r.tier * kSubLevels + r.sub; }

Rank rankOfIndex(int index, int stars) {
    // Index 17 gives tier 3, sub-level 2. Index 31 gives tier 6, sub-level 1, which the King
    // branch below resets to 0.
    Rank r{index / kSubLevels, index % kSubLevels, stars};
    if (isKing(r)) {
        r.tier = constant("key_x_up");
        r.sub = constant("key_1_down");
    }
    return r;
}

bool isValid(const Rank& r) {
    // Stars have no upper bound here, so a count above the tier's capacity still passes.
    if (r.tier < 0 || r.tier > kKingTier || r.stars < 0) return false;
    if (r.tier == kKingTier) return r.sub == 0;
    return r.sub >= 0 && r.sub < kSubLevels;
}

// Works on a copy, so the caller's rank stays as it was. `changed` is optional and becomes false
// only when a loss is ignored.
Rank afterMatch(const Rank& r, bool win, bool* changed) {
    Rank out = r;
    if (changed) *changed = true;
    const int subTop = constant("key_1_up");
    const int subBottom = constant("key_1_down");
    if (win) {
        if (r.tier >= constant("key_x_up")) {
            // King has no capacity, so its stars grow by one with each win.
            out.stars = r.stars + 1;
            out.sub = subBottom;
        } else if (r.tier == constant("key_rk_0")) {
            // The lowest tier holds one star, so each win moves up a sub-level: {0,2,1} becomes
            // {0,3,1}, and {0,4,1} becomes {1,0,1}.
            if (r.sub < subTop) {
                out.sub = r.sub + 1;
            } else {
                out.tier = constant("key_rk_1");
                out.sub = subBottom;
            }
            out.stars = 1;
        } else if (r.stars < starCapacity(r.tier)) {
            out.stars = r.stars + 1;
        } else if (r.sub < subTop) {
            // The stars are full, so the win buys the next sub-level with one star: {2,1,3}
            // becomes {2,2,1}.
            out.sub = r.sub + 1;
            out.stars = 1;
        } else {
            // Master 1 becomes King, which keeps sub-level 0.
            out.tier = r.tier + 1;
            out.sub = subBottom;
            out.stars = 1;
        }
        return out;
    }
    if (!canLoseRank(r)) {
        if (changed) *changed = false;
        return out;
    }
    const int starFloor = constant("key_2_down");
    if (r.tier > constant("key_0_up")) {
        // King falls only when it loses with no stars left: {6,0,0} becomes {5,4,4}, one star
        // short of the top Master sub-level's five.
        if (r.stars > starFloor) {
            out.stars = r.stars - 1;
        } else {
            out.tier = constant("key_rk_5");
            out.sub = subTop;
            out.stars = constant("key_2_up") - 1;
        }
    } else if (r.stars > starFloor) {
        // Stars may drop to 0 without a demotion; only the next loss moves the rank down. {2,1,1}
        // becomes {2,1,0}, then {2,0,2}.
        out.stars = r.stars - 1;
    } else if (r.sub > subBottom) {
        out.sub = r.sub - 1;
        out.stars = starCapacity(r.tier) - 1;
    } else {
        // The new star count uses the capacity of the tier below: {3,0,0} becomes {2,4,2}, and
        // {2,0,0} becomes {1,4,1}. The canLoseRank test above keeps the tier from falling below 1.
        out.tier = r.tier - 1;
        out.sub = subTop;
        out.stars = starCapacity(r.tier - 1) - 1;
    }
    return out;
}

bool canLoseRank(const Rank& r) { return r.tier >= constant("key_rk_2"); }

// Keys count sub-levels downwards: tier 2, sub-level 0 is "rk_2_5" and sub-level 4 is "rk_2_1".
std::string rankKey(int tier, int sub) { return "rk_" + std::to_string(tier) + "_" + std::to_string(kSubLevels - sub); }

std::string opponentKey(int tier, int sub) {
    return "AI_" + std::to_string(tier) + "_" + std::to_string(kSubLevels - sub);
}

std::string tierIcon(int tier) { return format("mcom/lv_%d.png", tier); }
std::string tierText(int tier) { return format("mcom/rank_%d.png", tier); }
// Picture numbers run from 4 down to 0, one less than the number in the keys: sub-level 0 is
// "sub_4" here but ends in 5 in rankKey.
std::string subLevelNumber(int sub) { return format("mcom/sub_%d.png", 4 - sub); }

const std::vector<std::string>& countryCodes() {
    // A country index is a position in this list, so inserting or reordering codes changes the
    // flag an index stands for. Adding codes also means updating kCountryCount.
    static const std::vector<std::string> codes{
        "AD", "AE", "AF", "AG", "AL", "AM", "AO", "AQ", "AR", "AT", "AU", "AW", "AZ", "BA", "BB", "BD", "BE",
        "BF", "BG", "BH", "BI", "BJ", "BN", "BO", "BR", "BS", "BT", "BW", "BY", "BZ", "CA", "CD", "CF", "CG",
        "CH", "CI", "CL", "CM", "CN", "CO", "CR", "CU", "CV", "CY", "CZ", "DE", "DJ", "DK", "DO", "DZ", "EC",
        "EE", "EG", "EH", "ER", "ES", "ET", "EU", "FI", "FJ", "FM", "FO", "FR", "GA", "GB", "GD", "GE", "GH",
        "GI", "GL", "GM", "GN", "GQ", "GR", "GT", "GW", "GY", "HK", "HN", "HR", "HT", "HU", "ID", "IE", "IL",
        "IN", "IQ", "IR", "IS", "IT", "JM", "JO", "JP", "KE", "KG", "KH", "KI", "KM", "KN", "KP", "KR", "KW",
        "KZ", "LA", "LB", "LC", "LI", "LK", "LR", "LS", "LT", "LU", "LV", "LY", "MA", "MC", "MD", "ME", "MG",
        "MH", "MK", "ML", "MM", "MN", "MO", "MR", "MT", "MU", "MV", "MW", "MX", "MY", "MZ", "NA", "NE", "NG",
        "NI", "NL", "NO", "NP", "NR", "NZ", "OM", "PA", "PE", "PG", "PH", "PK", "PL", "PR", "PS", "PT", "PW",
        "PY", "QA", "RO", "RS", "RU", "RW", "SA", "SB", "SC", "SD", "SE", "SG", "SI", "SK", "SL", "SM", "SN",
        "SO", "SR", "ST", "SV", "SY", "SZ", "TD", "TG", "TH", "TJ", "TL", "TM", "TN", "TO", "TR", "TT", "TV",
        "TZ", "UA", "UG", "US", "UY", "UZ", "VA", "VC", "VE", "VN", "VU", "WS", "YE", "ZA", "ZM", "ZW", "ZZ",
    };
    return codes;
}

std::string countryCode(int index) {
    const auto& codes = countryCodes();
    return index >= 0 && index < static_cast<int>(codes.size()) ? codes[static_cast<size_t>(index)] : std::string();
}

std::string flagPicture(const std::string& code) { return "mflag/" + code + ".png"; }

}  // namespace MatchLadder
