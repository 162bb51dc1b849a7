// Matches played out by the game's rules against model players, to see what the match files
// make of a level set: who wins at each rank, and how often the time limit decides.
//
// The files are taken through the game's reader (MatchFileReader) and the ranks through its
// ladder (MatchLadder). The draws follow MatchConfig step for step from the same kind of
// source (draws 0 .. RAND_MAX, r = n / 2^31): the match's levels from the rank's hardness
// range, the opponent's rank near the player's, the opponent's time per level. The clock is
// the match play screen's: the opponent's current level restarts each time the player starts
// one, the player's last full board decides at once, a solved level shows for
// BoardView::kWinWait before the next, and at the time-up the player wins only with more
// levels done than the opponent.
//
// A model player needs secondsPerCell for every cell he draws (the wrong tries' cells
// included) and stuckPerPoint for every point of the board's difficulty, times a factor
// drawn per level in 1 -/+ spread.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/match/MatchFileReader.h"
#include "game/match/MatchLadder.h"
#include "tools/levels/MatchTables.h"

namespace qv::levels {

// The three files as the game holds them after reading.
struct MatchRules {
    int levelsPerMatch = 0;
    int levelCount = 0;  // levels of the level files: a class's levels past it are never drawn
    std::vector<int> keys;
    std::map<int, std::vector<int>> levelsByClass;
    std::map<int, MatchFileReader::Terms> terms;   // by the player's rank index
    std::map<int, MatchFileReader::Range> ranges;  // by the player's rank index
    std::map<std::string, MatchFileReader::Times> opponents;  // by opponent key
};

// The files' texts as the game reads them; a value the game refuses is a problem here (in the
// reader's words) and leaves its rank without that entry.
MatchRules readMatchRules(const std::string& matchText, const std::string& levelClassesText,
                          const std::string& opponentText, int levelCount, std::vector<std::string>& problems);

// One draw of the game's random source, 0 .. RAND_MAX.
using MatchDraw = std::function<int()>;

// The match levels of a rank and the class of each, as MatchConfig::createNewLevlInfo draws
// them; nothing when the rank has no range or its range holds fewer levels than a match.
struct MatchLevels {
    std::vector<int> levels;
    std::vector<int> classes;
};
std::optional<MatchLevels> drawMatchLevels(const MatchRules& rules, int rankIndex, const MatchDraw& draw);

// The opponent's rank for a player (MatchConfig::getAIRankIcoRes); `previous` is the rank the
// opponent holds before the draw (the player's own on a run's first match).
MatchLadder::Rank drawOpponentRank(const MatchLadder::Rank& player, const MatchLadder::Rank& previous,
                                   const MatchDraw& draw);

// The opponent's seconds for one level of class `cls` from its table (readConfigAiPassTime and
// randomEachLvTime): a class the table lacks takes the nearest one, the lower on a tie. Nothing
// when the table is empty or the class lies outside the keys.
std::optional<double> drawOpponentSeconds(const MatchFileReader::Times& table, const std::vector<int>& keys, int cls,
                                          const MatchDraw& draw);

enum class MatchEnd { PlayerFinished, OpponentFinished, TimeUp };

struct MatchOutcome {
    bool won = false;
    MatchEnd end = MatchEnd::TimeUp;
    double at = 0.0;  // seconds from the first level shown
    int playerDone = 0;
    int opponentDone = 0;
};

// The match play screen's clock: playerSeconds[k] from showing level k to its full board,
// opponentSeconds[j] the opponent's time for its level j, `limit` the rank's time limit.
MatchOutcome playMatch(const std::vector<double>& playerSeconds, const std::vector<double>& opponentSeconds,
                       double limit);

struct PlayerModel {
    std::string name;
    double secondsPerCell = 1.0;
    double stuckPerPoint = 0.0;
    double spread = 0.3;
};
// Seconds for one level; `unit` in [0, 1) places it in the spread.
double playerSeconds(const PlayerModel& player, const MatchLevelStats& level, double unit);

// The players of the table: stuck (slow and stuck on hard boards), average, quick, and the
// quick King's range.
const std::vector<PlayerModel>& modelPlayers();
// The ranks of the table: Bronze 5, the middle of every tier, King.
const std::vector<int>& simulatedRanks();

struct MatchTally {
    int matches = 0;
    int wins = 0;
    int timeUps = 0;     // matches the time limit decided
    int timeUpWins = 0;
    int refused = 0;     // the files gave this rank no match
    double seconds = 0;  // summed match lengths
};

// `matches` matches of `player` standing at `rankIndex` (a King with three stars, so he always
// meets a King), each opponent drawn from the player's rank; deterministic for a seed.
MatchTally simulateMatches(const MatchRules& rules, const std::vector<MatchLevelStats>& levels,
                           const PlayerModel& player, int rankIndex, int matches, uint64_t seed);

// quorvel-levels match-sim --config DIR [--matches N] [--seed S]: rates the levels of DIR and
// plays the match files of DIR against the model players at the table's ranks, one JSON line
// per rank and player, then a summary. Exit 0, 1 when the files give a rank no match, 2 for a
// usage error or a missing file.
int runMatchSimulation(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool progress);

}  // namespace qv::levels
