/*
 * Estimates how often model players win ranked matches under the rules in the match files.
 * runMatchSimulation reads the files into one MatchRules, rates the shipped levels, then calls
 * simulateMatches for each pair of simulated rank and model player. Each simulated match draws
 * levels, an opponent rank and solving times, and playMatch turns the two lists of times into an
 * outcome. Random numbers come through one MatchDraw per simulateMatches call, so the number and
 * order of draws are part of the result: adding, dropping or moving a draw changes the output for
 * a given seed. Data missing from the rules does not stop the run; the matches that need it are
 * counted as refused.
 */
#include "tools/levels/MatchSimulation.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>

#include "game/play/BoardView.h"
#include "tools/levels/Cli.h"
#include "tools/levels/CliSupport.h"
#include "tools/levels/LevelSet.h"
#include "tools/levels/Rng.h"

namespace qv::levels {

namespace {

const char* kHelp =
    "usage: quorvel-levels match-sim --config DIR [--matches N] [--seed S]\n"
    "\n"
    "Rates the levels of DIR/Level1.json .. and plays DIR/match.json, matchLv.json and\n"
    "matchAI.json by the game's rules: the levels drawn from the rank's hardness range, the\n"
    "opponent's rank drawn near the player's and its time per level from its table, the\n"
    "opponent's current level restarted whenever the player starts one, the time limit. Model\n"
    "players need secondsPerCell for every cell drawn (wrong tries included) and stuckPerPoint\n"
    "for every point of a board's difficulty, each level times 1 -/+ spread. For every rank of\n"
    "the table (Bronze 5, Bronze 3, the middle of each tier, King with three stars) and every\n"
    "player, N matches (default 2000) print\n"
    "  {\"rank\":\"rk_0_5\",\"name\":\"Bronze 5\",\"player\":\"stuck\",\"secondsPerCell\":1.5,\n"
    "   \"stuckPerPoint\":1,\"matches\":N,\"win\":W,\"loss\":L,\"timeUp\":T,\"timeUpWin\":U,\n"
    "   \"meanSeconds\":M}\n"
    "with W, L, T and U in percent of the matches (T the share the time limit decided, U the\n"
    "share it decided for the player), then {\"summary\":true,\"levels\":N,\"matches\":M,\n"
    "\"refused\":R}. The same seed (default 1) gives the same lines.\n"
    "Exit 0, 1 when the files give a rank of the table no match, 2 for a usage error or a\n"
    "missing file.\n";

// MatchConfig::createNewLevlInfo's redraws of a taken level before it takes the next free one.
constexpr int kRedrawsPerLevel = 1000;

// Maps a draw to 0 <= u < 1. The divisor is formed as a double because RAND_MAX + 1 overflows an
// int where RAND_MAX is the largest int.
double unitOf(int n) { return std::clamp(n, 0, RAND_MAX) / (static_cast<double>(RAND_MAX) + 1.0); }

// Clamped at zero because callers take the remainder and use it as an index, and the remainder of
// a negative int is negative.
int drawOf(const MatchDraw& draw) { return std::clamp(draw(), 0, RAND_MAX); }

// Indexed by Rank::tier, so the order has to follow the ladder's tier numbers.
const char* const kTierNames[] = {"Bronze", "Silver", "Gold", "Platinum", "Diamond", "Master", "King"};

// Sub-levels count up from 0 while the shown number counts down from 5: index 2 has sub 2 and
// reads "Bronze 3". King has no number.
std::string rankName(int rankIndex) {
    const MatchLadder::Rank r = MatchLadder::rankOfIndex(rankIndex, 0);
    if (MatchLadder::isKing(r)) return kTierNames[MatchLadder::kKingTier];
    return std::string(kTierNames[r.tier]) + " " + std::to_string(5 - r.sub);
}

// The key under which the match file holds a rank's terms and hardness range; the report lines
// print the same key.
std::string keyOfRank(int rankIndex) {
    const MatchLadder::Rank r = MatchLadder::rankOfIndex(rankIndex, 0);
    return MatchLadder::rankKey(r.tier, r.sub);
}

// The result is cut to 31 characters by the buffer. The format must take exactly one double.
std::string fixed(double v, const char* format = "%.1f") {
    char buf[32];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

}  // namespace

// Collects every problem instead of stopping at the first, and leaves out of the rules whatever
// could not be read. Later steps treat a missing entry as a refusal: no range makes
// drawMatchLevels return nothing, and no terms or opponent table makes simulateMatches refuse the
// match.
MatchRules readMatchRules(const std::string& matchText, const std::string& levelClassesText,
                          const std::string& opponentText, int levelCount, std::vector<std::string>& problems) {
    MatchRules rules;
    rules.levelCount = levelCount;
    const auto note = [&](const MatchFileReader::Problem& p) { problems.push_back(p.text()); };
    // The class file comes first because the hardness ranges read from the match file below are
    // checked against rules.keys.
    rapidjson::Document lv;
    if (const auto bad = MatchFileReader::parse(levelClassesText, MatchFileReader::kLevelClassFile, lv)) {
        note(*bad);
    } else {
        std::vector<MatchFileReader::Problem> found;
        MatchFileReader::LevelClasses classes = MatchFileReader::levelClasses(lv, levelCount, found);
        for (const auto& p : found) note(p);
        // Any damage in it refuses every match, as in the game.
        if (found.empty()) {
            rules.keys = std::move(classes.keys);
            rules.levelsByClass = std::move(classes.levelsByClass);
        }
    }
    rapidjson::Document match;
    if (const auto bad = MatchFileReader::parse(matchText, MatchFileReader::kMatchFile, match)) {
        note(*bad);
    } else {
        // On a problem the field keeps the initial value MatchRules gives it.
        if (const auto n = MatchFileReader::levelsPerMatch(match)) rules.levelsPerMatch = *n.value;
        else note(n.problem);
        for (int r = 0; r < MatchLadder::kRankPositions; ++r) {
            const std::string key = keyOfRank(r);
            // Terms and range are stored independently, so a rank may end up with one and not the
            // other; a match needs both.
            if (const auto t = MatchFileReader::terms(match, key)) rules.terms[r] = *t.value;
            else note(t.problem);
            const auto range = MatchFileReader::hardnessRange(match, key);
            if (!range) {
                note(range.problem);
            } else if (const auto outside = MatchFileReader::rangeOutsideClasses(key, *range.value, rules.keys)) {
                note(*outside);
            } else {
                rules.ranges[r] = *range.value;
            }
        }
    }
    rapidjson::Document ai;
    if (const auto bad = MatchFileReader::parse(opponentText, MatchFileReader::kOpponentFile, ai)) {
        note(*bad);
    } else {
        for (int tier = 0; tier < MatchLadder::kTiers; ++tier)
            for (int sub = 0; sub < MatchLadder::kSubLevels; ++sub) {
                const std::string key = MatchLadder::opponentKey(tier, sub);
                // In the King tier only sub 0 has to have a table; the other King subs are stored
                // when readable and passed over silently when not.
                if (const auto times = MatchFileReader::opponentTimes(ai, key)) rules.opponents[key] = *times.value;
                else if (tier < MatchLadder::kKingTier || sub == 0) note(times.problem);
            }
    }
    return rules;
}

// Draws distinct positions from a pool of all levels whose class lies in the rank's range, and
// reports the class of each drawn level for the time lookup. Returns nothing when the rank has no
// range, no classes were read or the pool is smaller than a match.
std::optional<MatchLevels> drawMatchLevels(const MatchRules& rules, int rankIndex, const MatchDraw& draw) {
    const auto range = rules.ranges.find(rankIndex);
    if (range == rules.ranges.end() || rules.levelsPerMatch < 1 || rules.keys.empty()) return std::nullopt;
    const int low = range->second.low, high = range->second.high;
    // One class's stretch of the pool: it runs from the previous span's end up to, not including,
    // this end.
    struct Span {
        int cls;
        size_t end;
    };
    std::vector<int> pool;
    std::vector<Span> spans;
    // The map is walked in rising class order, so the pool is grouped by class and the span ends
    // never fall.
    for (auto it = rules.levelsByClass.lower_bound(low); it != rules.levelsByClass.end() && it->first <= high; ++it) {
        // Class lists may name levels beyond those shipped; these stay out of the pool.
        for (int level : it->second)
            if (level <= rules.levelCount) pool.push_back(level);
        spans.push_back({it->first, pool.size()});
    }
    const int size = static_cast<int>(pool.size());
    // Also what lets the search for a free position below end: with at least levelsPerMatch
    // entries, one is free at every pick.
    if (size < rules.levelsPerMatch) return std::nullopt;
    MatchLevels out;
    std::vector<bool> taken(pool.size(), false);
    for (int k = 0; k < rules.levelsPerMatch; ++k) {
        // A taken position is redrawn up to kRedrawsPerLevel times, each costing a draw, and then
        // the next free one is used, wrapping at the end of the pool.
        int idx = drawOf(draw) % size;
        for (int tries = 0; taken[static_cast<size_t>(idx)] && tries < kRedrawsPerLevel; ++tries) idx = drawOf(draw) % size;
        while (taken[static_cast<size_t>(idx)]) idx = (idx + 1) % size;
        taken[static_cast<size_t>(idx)] = true;
        out.levels.push_back(pool[static_cast<size_t>(idx)]);
        // The first span ending beyond idx holds it. With 4 levels in class 3 and 2 in class 5 the
        // ends are 4 and 6, so idx 3 gives class 3 and idx 4 gives class 5. A class without levels
        // repeats the end before it and is never chosen.
        const auto span =
            std::find_if(spans.begin(), spans.end(), [idx](const Span& s) { return static_cast<size_t>(idx) < s.end; });
        out.classes.push_back(span->cls);
    }
    return out;
}

// Takes exactly one draw on every path, even where the outcome is already fixed. A King with fewer
// than two stars who draws below 0.5 gets the previous opponent back unchanged.
MatchLadder::Rank drawOpponentRank(const MatchLadder::Rank& player, const MatchLadder::Rank& previous,
                                   const MatchDraw& draw) {
    MatchLadder::Rank opponent = previous;
    const double r = unitOf(draw());
    const int d = MatchLadder::rankIndex(player);
    // Only tier and sub are replaced; the stars stay those of the previous opponent.
    const auto fromIndex = [&](int idx) {
        const MatchLadder::Rank drawn = MatchLadder::rankOfIndex(idx, opponent.stars);
        opponent.tier = drawn.tier;
        opponent.sub = drawn.sub;
    };
    const auto king = [&] {
        opponent.tier = MatchLadder::constant("key_x_up");
        opponent.sub = MatchLadder::constant("key_1_down");
    };
    if (!MatchLadder::isKing(player)) {
        // Rounding up makes the low end come out only for a draw of exactly 0. For d = 10 the
        // bounds are 8 and 12: r = 0.1 gives 8 + ceil(0.4) = 9, and r = 0.9 gives 8 + ceil(3.6) =
        // 12.
        const int lo = d < 3 ? 0 : d - 2;
        const int hi = std::min(d + 2, MatchLadder::kRankPositions);
        fromIndex(lo + static_cast<int>(std::ceil(r * (hi - lo))));
    } else if (player.stars >= 2) {
        king();
    } else if (r >= 0.5 && r <= 0.75) {
        fromIndex(d - 2);
    } else if (r > 0.75) {
        king();
    }
    return opponent;
}

// Returns nothing, and takes no draw, when the class lies outside the known classes or the table
// is empty. The range test reads the first and last key, so keys must be in ascending order.
std::optional<double> drawOpponentSeconds(const MatchFileReader::Times& table, const std::vector<int>& keys, int cls,
                                          const MatchDraw& draw) {
    if (table.empty() || keys.empty() || cls < keys.front() || cls > keys.back()) return std::nullopt;
    auto it = table.find(cls);
    if (it == table.end()) {
        const auto above = table.lower_bound(cls);
        if (above == table.begin()) {
            it = above;
        } else {
            // A class without its own entry uses the nearest one, the lower on a tie. With entries
            // for 2 and 6, class 4 is 2 away from both and takes 2, while class 5 takes 6. Past
            // the last entry the lower neighbour is the only choice, and the end test must come
            // first because above cannot be read there.
            const auto below = std::prev(above);
            it = above == table.end() || cls - below->first <= above->first - cls ? below : above;
        }
    }
    // Held as floats, as the game holds them.
    float least = static_cast<float>(it->second.first), most = static_cast<float>(it->second.second);
    // Accepts a pair written in either order.
    if (least > most) std::swap(least, most);
    return least + (most - least) * static_cast<float>(unitOf(draw()));
}

// Steps through the player's levels and lets the opponent catch up to each event. The opponent
// keeps its finished levels but loses progress on its present one whenever a new board appears for
// the player. Take player times 10, 10, opponent times 12, 5, a distant limit and a win wait w
// under 2: the opponent restarts its first level at 10 + w and would need until 22 + w, so the
// player wins at 20 + w.
MatchOutcome playMatch(const std::vector<double>& playerSeconds, const std::vector<double>& opponentSeconds,
                       double limit) {
    const int n = static_cast<int>(std::min(playerSeconds.size(), opponentSeconds.size()));
    MatchOutcome o;
    double shown = 0.0;     // the player's present level appeared
    double restarted = 0.0;  // the opponent's present level (re)started
    int position = 0;       // the player's present level
    // The opponent's levels finished before `until`; true once its last is.
    const auto opponentUntil = [&](double until) {
        // The comparison is strict, so an opponent finishing at the same instant as the player, or
        // exactly at the limit, does not count as finished.
        while (o.opponentDone < n && restarted + opponentSeconds[static_cast<size_t>(o.opponentDone)] < until) {
            restarted += opponentSeconds[static_cast<size_t>(o.opponentDone)];
            if (++o.opponentDone < n) continue;
            o.end = MatchEnd::OpponentFinished;
            o.at = restarted;
            return true;
        }
        return false;
    };
    // Compares with position, not playerDone: a level solved just before the limit counts only
    // once the next board has appeared.
    const auto timeUp = [&] {
        o.end = MatchEnd::TimeUp;
        o.at = limit;
        // A tie goes to the opponent.
        o.won = o.opponentDone < position;
        return o;
    };
    for (int k = 0; k < n; ++k) {
        const double full = shown + playerSeconds[static_cast<size_t>(k)];
        // Has to run before the limit test, since timeUp compares opponentDone, which must be
        // current up to the limit.
        if (opponentUntil(std::min(full, limit))) return o;
        if (full >= limit) return timeUp();
        o.playerDone = k + 1;
        if (k == n - 1) {
            o.end = MatchEnd::PlayerFinished;
            o.at = full;
            o.won = true;
            return o;
        }
        // The solved board shows, then the next level appears and restarts the opponent's.
        const double next = full + BoardView::kWinWait;
        // The opponent plays on during the wait; levels it finishes then must be counted before
        // the restart below discards its running time.
        if (opponentUntil(std::min(next, limit))) return o;
        if (next >= limit) return timeUp();
        position = k + 1;
        shown = restarted = next;
    }
    return timeUp();
}

// unit from 0 to 1 scales the work evenly from 1 - spread to 1 + spread. The stuck player on 20
// cells of difficulty 10 has 1.5 * 20 + 1 * 10 = 40 seconds of work, so with spread 0.3 it takes
// between 28 and 52.
double playerSeconds(const PlayerModel& player, const MatchLevelStats& level, double unit) {
    const double work = player.secondsPerCell * level.cells + player.stuckPerPoint * level.difficulty;
    return work * (1.0 - player.spread + 2.0 * player.spread * unit);
}

// A player's position in this list enters its seed in runMatchSimulation, so reordering changes
// the figures.
const std::vector<PlayerModel>& modelPlayers() {
    static const std::vector<PlayerModel> players{
        {"stuck", 1.5, 1.0, 0.3}, {"slow", 1.5, 0.0, 0.3},  {"average", 1.0, 0.0, 0.3},
        {"quick", 0.6, 0.0, 0.3}, {"quicker", 0.5, 0.0, 0.3}, {"quickest", 0.4, 0.0, 0.3},
    };
    return players;
}

const std::vector<int>& simulatedRanks() {
    static const std::vector<int> ranks{0, 2, 7, 12, 17, 22, 27, 30};
    return ranks;
}

// Plays the matches one after another on a single generator. Refused matches count in
// tally.matches but add nothing to wins or seconds.
MatchTally simulateMatches(const MatchRules& rules, const std::vector<MatchLevelStats>& levels,
                           const PlayerModel& player, int rankIndex, int matches, uint64_t seed) {
    Rng rng(seed);
    // The modulus is computed in 64 bits, because RAND_MAX + 1 may not fit an int; results cover 0
    // to RAND_MAX.
    const MatchDraw draw = [&rng] { return static_cast<int>(rng.next() % (static_cast<uint64_t>(RAND_MAX) + 1u)); };
    // A King with three stars always meets a King; below King the stars draw nothing.
    MatchLadder::Rank rank = MatchLadder::rankOfIndex(rankIndex, 1);
    if (MatchLadder::isKing(rank)) rank.stars = 3;
    MatchTally tally;
    const auto terms = rules.terms.find(rankIndex);
    for (int m = 0; m < matches; ++m) {
        ++tally.matches;
        const auto drawn = drawMatchLevels(rules, rankIndex, draw);
        // The player's own rank stands in as the previous opponent, so no match depends on the
        // opponent drawn in the one before.
        const MatchLadder::Rank opponent = drawOpponentRank(rank, rank, draw);
        const auto table = rules.opponents.find(MatchLadder::opponentKey(opponent.tier, opponent.sub));
        if (!drawn || terms == rules.terms.end() || table == rules.opponents.end()) {
            ++tally.refused;
            continue;
        }
        std::vector<double> mine, theirs;
        bool timed = true;
        for (size_t k = 0; k < drawn->levels.size(); ++k) {
            // For each level the opponent's time is drawn before the player's. A failed lookup
            // adds 0 to keep the lists aligned, and the whole match is refused after the loop.
            const auto t = drawOpponentSeconds(table->second, rules.keys, drawn->classes[k], draw);
            timed = timed && t.has_value();
            theirs.push_back(t.value_or(0.0));
            // Level numbers start at 1 and the statistics at 0.
            const size_t level = static_cast<size_t>(drawn->levels[k] - 1);
            mine.push_back(level < levels.size() ? playerSeconds(player, levels[level], unitOf(draw())) : 0.0);
        }
        if (!timed) {
            ++tally.refused;
            continue;
        }
        const MatchOutcome o = playMatch(mine, theirs, terms->second.timeLimit);
        tally.wins += o.won ? 1 : 0;
        tally.seconds += o.at;
        if (o.end == MatchEnd::TimeUp) {
            ++tally.timeUps;
            tally.timeUpWins += o.won ? 1 : 0;
        }
    }
    return tally;
}

int runMatchSimulation(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool progress) {
    if (wantsHelp(args)) {
        out << kHelp;
        return kExitOk;
    }
    std::string dir;
    uint64_t matches = 2000, seed = 1;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string v;
        if (args[i] == "--config") {
            if (!value(args, i, dir)) return usage(err, "--config needs a DIR", kHelp);
        } else if (args[i] == "--matches") {
            // The upper limit also keeps the later cast to int in range.
            if (!value(args, i, v) || !parseUnsigned(v, matches) || matches < 1 || matches > 1000000)
                return usage(err, "--matches needs a count 1..1000000", kHelp);
        } else if (args[i] == "--seed") {
            if (!value(args, i, v) || !parseUnsigned(v, seed)) return usage(err, "--seed needs a number", kHelp);
        } else {
            return usage(err, "unknown argument " + args[i], kHelp);
        }
    }
    if (dir.empty()) return usage(err, "match-sim needs --config DIR", kHelp);
    namespace fs = std::filesystem;
    // The order matters: the reads below take match.json, matchLv.json and matchAI.json as entries
    // 1 to 3.
    std::vector<std::string> inputs{levelFilePath(dir, 1)};
    for (const char* name : {"match.json", "matchLv.json", "matchAI.json"}) inputs.push_back((fs::path(dir) / name).string());
    if (const int status = checkInputs(inputs, err); status != kExitOk) return status;
    std::string matchText, levelClassesText, opponentText;
    if (!readTextFile(inputs[1], matchText) || !readTextFile(inputs[2], levelClassesText) ||
        !readTextFile(inputs[3], opponentText)) {
        err << "quorvel-levels: cannot read the match files in " << dir << "\n";
        return kExitUsage;
    }
    const LevelSet set = readLevelSet(dir);
    std::vector<MatchLevelStats> stats;
    for (const auto& level : set.levels) {
        // One entry per level in global order, which lets simulateMatches look up level g at g -
        // 1.
        stats.push_back(matchLevelStats(level));
        showProgress(err, progress, "rating levels", stats.size(), set.levels.size());
    }
    std::vector<std::string> problems;
    const MatchRules rules =
        readMatchRules(matchText, levelClassesText, opponentText, static_cast<int>(set.levels.size()), problems);
    for (const auto& p : problems) emit(out, "{\"problem\":" + jsonString(p) + "}");
    int refused = 0;
    uint64_t played = 0;
    const auto& players = modelPlayers();
    for (int rank : simulatedRanks())
        for (size_t p = 0; p < players.size(); ++p) {
            const PlayerModel& player = players[p];
            // Each rank and player pair gets its own seed, so its line does not depend on the runs
            // before it. Player indexes stay below 101, so no two pairs collide: seed 1, rank 2,
            // player 1 gives 1000003 + 202 + 1 = 1000206. Overflow wraps, as the arithmetic is
            // unsigned.
            const MatchTally t = simulateMatches(rules, stats, player, rank, static_cast<int>(matches),
                                                 seed * 1000003u + static_cast<uint64_t>(rank) * 101u + p);
            refused += t.refused;
            played += static_cast<uint64_t>(t.matches);
            // Percentages are of all matches, refused ones included, while the mean time is over
            // played ones. With 2000 matches, 500 refused and 900 won, win is 45.0, loss 30.0 and
            // the seconds are divided by 1500. The floor of 1 avoids dividing by zero when every
            // match was refused.
            const double n = std::max(1, t.matches);
            const double decided = std::max(1, t.matches - t.refused);
            emit(out, "{\"rank\":" + jsonString(keyOfRank(rank)) + ",\"name\":" + jsonString(rankName(rank)) +
                          ",\"player\":" + jsonString(player.name) + ",\"secondsPerCell\":" +
                          fixed(player.secondsPerCell, "%g") + ",\"stuckPerPoint\":" + fixed(player.stuckPerPoint, "%g") +
                          ",\"matches\":" + std::to_string(t.matches) + ",\"win\":" + fixed(100.0 * t.wins / n) +
                          ",\"loss\":" + fixed(100.0 * (t.matches - t.refused - t.wins) / n) +
                          ",\"timeUp\":" + fixed(100.0 * t.timeUps / n) + ",\"timeUpWin\":" +
                          fixed(100.0 * t.timeUpWins / n) + ",\"meanSeconds\":" + fixed(t.seconds / decided) + "}");
        }
    emit(out, "{\"summary\":true,\"levels\":" + std::to_string(set.levels.size()) + ",\"matches\":" +
                  std::to_string(played) + ",\"refused\":" + std::to_string(refused) + "}");
    // A problem in the files fails the run even when no simulated match was refused because of it.
    return refused == 0 && problems.empty() ? kExitOk : kExitProblem;
}

}  // namespace qv::levels
