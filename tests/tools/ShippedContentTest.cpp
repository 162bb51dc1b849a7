// The level files and match tables the game ships with.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "tools/levels/Board.h"
#include "tools/levels/ChapterReport.h"
#include "tools/levels/Cli.h"
#include "tools/levels/Generator.h"
#include "tools/levels/LevelSet.h"
#include "tools/levels/MatchTables.h"
#include "tools/levels/Rating.h"
#include "tools/levels/SetPlan.h"
#include "tools/levels/Solver.h"
#include "tools/levels/Symmetry.h"

namespace fs = std::filesystem;
using namespace qv::levels;

namespace {

// QV_SOURCE_DIR is a macro set by the build, so the tests read the source tree's own files
// whatever directory they run from.
const std::string kConfig = std::string(QV_SOURCE_DIR) + "/assets/config";

// Read on the first call and kept for the whole run. Reading problems stay in set.problems, where
// SixValidFilesOf150 reports them.
const LevelSet& shipped() {
    static const LevelSet set = readLevelSet(kConfig);
    return set;
}

// The player's rating of every shipped level, computed once for the tests below.
const std::vector<PlayerRating>& ratingsOfAll() {
    static const std::vector<PlayerRating> ratings = [] {
        std::vector<PlayerRating> out;
        for (const auto& level : shipped().levels) out.push_back(ratePlayer(level, kDefaultRatingBudget, RateDepth::Full));
        return out;
    }();
    return ratings;
}

// Same order as ratingsOfAll(), because chapterTable gets the two lists side by side.
std::vector<int> sizesOfAll() {
    std::vector<int> out;
    for (const auto& level : shipped().levels) out.push_back(static_cast<int>(level.size()));
    return out;
}

// The check on reading is EXPECT because ASSERT can't be used in a function that returns a value.
// An unreadable or malformed file gives a document that is no object, so callers assert IsObject()
// before looking up members.
rapidjson::Document readConfig(const char* name) {
    std::string text;
    EXPECT_TRUE(readTextFile(kConfig + "/" + name, text)) << name;
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    return doc;
}

}  // namespace

TEST(ShippedLevels, SixValidFilesOfFullChaptersNoneNearAnother) {
    const LevelSet& set = shipped();
    ASSERT_EQ(set.files.size(), 6u);
    for (const auto& p : set.problems) ADD_FAILURE() << p;
    EXPECT_EQ(set.levels.size(), static_cast<size_t>(kSetLevels));
    // No board repeats another and none lies near one (the same shape with another start, or
    // 12 cells or more within two cells), turned or mirrored: validate notes nothing. Whether
    // the boards fit the screens is the fit check's own test.
    std::ostringstream out, err;
    std::vector<std::string> args{"validate", "--no-fit-check"};
    for (const auto& f : set.files) args.push_back(f);
    EXPECT_EQ(runCli(args, out, err), kExitOk) << out.str();
    EXPECT_NE(out.str().find("\"problems\":0}"), std::string::npos) << out.str();
    for (size_t f = 0; f < set.files.size(); ++f)
        EXPECT_EQ(readLevelFile(set.files[f]).levels.size(), f + 1 < set.files.size() ? 150u : 144u) << set.files[f];
}

TEST(ShippedLevels, EveryChapterIsFullOneOfNineThenFiftyNineOfFifteen) {
    const std::vector<int> sizes = chapterSizes(static_cast<int>(shipped().levels.size()));
    ASSERT_EQ(sizes.size(), 60u);
    EXPECT_EQ(sizes.front(), 9);
    EXPECT_EQ(std::count(sizes.begin() + 1, sizes.end(), 15), 59);
}

TEST(ShippedLevels, TheHandMadeFirstChapterIsKept) {
    const auto& intro = introLevels();
    ASSERT_GE(intro.size(), 9u);
    for (size_t i = 0; i < 9; ++i) EXPECT_EQ(shipped().levels[i], intro[i]) << "level " << i + 1;
}

TEST(ShippedLevels, BoardsGrowToNineByTwelve) {
    const auto& levels = shipped().levels;
    std::vector<double> late;
    for (size_t i = 0; i < levels.size(); ++i) {
        EXPECT_LE(levelWidth(levels[i]), 9) << "level " << i + 1;
        EXPECT_LE(levelHeight(levels[i]), 12) << "level " << i + 1;
        if (i + 1 >= 601) late.push_back(static_cast<double>(levels[i].size()));
        if (i + 50 >= levels.size()) {
            EXPECT_GE(levels[i].size(), 80u) << "level " << i + 1;
        }
    }
    EXPECT_GE(medianOf(late), 60.0);
}

TEST(ShippedLevels, EveryLevelIsSolvedAndDistinctUpToSymmetry) {
    std::map<std::string, size_t> seen;
    for (size_t i = 0; i < shipped().levels.size(); ++i) {
        const Level& level = shipped().levels[i];
        Board b;
        std::string reason;
        ASSERT_TRUE(Board::build(level, b, reason)) << "level " << i + 1;
        EXPECT_GE(countSolutions(b, 1).solutions, 1u) << "level " << i + 1;
        const auto [at, fresh] = seen.emplace(canonicalKey(level), i + 1);
        EXPECT_TRUE(fresh) << "level " << i + 1 << " repeats level " << at->second;
    }
    std::vector<Level> all(shipped().levels.begin(), shipped().levels.end());
    // The hand-made chapter is kept as it is (levels 7 and 8 share a shape); no carved level
    // lies near another.
    const std::vector<NearRepeat> near = findNearRepeats(all, 12);
    for (size_t i = 9; i < near.size(); ++i)
        EXPECT_LT(near[i].other, 0) << "level " << i + 1 << " lies near level " << near[i].other + 1;
}

TEST(ShippedLevels, PlayerRatingIsTheSameUnderAllEightSymmetries) {
    const auto& levels = shipped().levels;
    const auto& ratings = ratingsOfAll();
    for (size_t i = 0; i < levels.size(); ++i) {
        const PlayerRating& base = ratings[i];
        EXPECT_TRUE(base.complete) << "level " << i + 1;
        EXPECT_GE(base.solutions, 1u) << "level " << i + 1;
        for (int k = 1; k < kSymmetries; ++k) {
            const Level turned = transformLevel(levels[i], k);
            const PlayerRating r = ratePlayer(turned);
            EXPECT_EQ(r.rating, base.rating) << "level " << i + 1 << " symmetry " << k;
            EXPECT_EQ(r.solutions, base.solutions) << "level " << i + 1 << " symmetry " << k;
            EXPECT_EQ(r.decisions, base.decisions) << "level " << i + 1 << " symmetry " << k;
            EXPECT_EQ(r.traps, base.traps) << "level " << i + 1 << " symmetry " << k;
            EXPECT_EQ(r.difficulty, base.difficulty) << "level " << i + 1 << " symmetry " << k;
            EXPECT_EQ(r.deduction.guessMoves, base.deduction.guessMoves) << "level " << i + 1 << " symmetry " << k;
        }
    }
}

// Inside a chapter the boards are of about one size; there the difficulty must order them by
// how much a careful player backtracks, and better than the luck rating alone does.
TEST(ShippedLevels, DifficultyOrdersAChaptersLevelsByBacktracking) {
    const auto& ratings = ratingsOfAll();
    std::vector<double> byDifficulty, byRating;
    size_t at = 0;
    for (const int count : chapterSizes(static_cast<int>(ratings.size()))) {
        std::vector<double> d, g, b;
        for (size_t i = at; i < at + static_cast<size_t>(count); ++i) {
            d.push_back(ratings[i].difficulty);
            g.push_back(ratings[i].rating);
            b.push_back(ratings[i].backtrack);
        }
        byDifficulty.push_back(rankCorrelation(d, b));
        byRating.push_back(rankCorrelation(g, b));
        at += static_cast<size_t>(count);
    }
    EXPECT_GE(medianOf(byDifficulty), 0.6);
    EXPECT_GT(medianOf(byDifficulty), medianOf(byRating));
}

// Depth rises through the set: no chapter's median size falls below the one before, and no
// chapter's median difficulty lies far below its neighbours' (the themes share one band).
TEST(ShippedLevels, ChapterSizesRiseAndNoChapterIsFarEasierThanItsNeighbours) {
    const auto rows = chapterTable(sizesOfAll(), ratingsOfAll());
    ASSERT_EQ(rows.size(), 60u);
    for (size_t c = 1; c < rows.size(); ++c) {
        EXPECT_GE(rows[c].cells, rows[c - 1].cells) << "chapter " << c + 1;
        if (c + 1 < rows.size() && c >= 2) {
            const double around = (rows[c - 1].difficulty + rows[c + 1].difficulty) / 2.0;
            EXPECT_GE(rows[c].difficulty, 0.7 * around) << "chapter " << c + 1;
        }
    }
    // Rising by tens of chapters, and the last far deeper than the second.
    std::vector<double> byTens;
    for (size_t from = 1; from + 10 <= rows.size(); from += 10) {
        std::vector<double> d;
        for (size_t c = from; c < from + 10; ++c) d.push_back(rows[c].difficulty);
        byTens.push_back(medianOf(d));
    }
    for (size_t k = 1; k < byTens.size(); ++k) EXPECT_GT(byTens[k], byTens[k - 1]) << "chapters from " << 10 * k + 2;
    EXPECT_GE(rows.back().cells, 6 * rows[1].cells);
    EXPECT_GE(rows.back().difficulty, rows[1].difficulty + 100);
}

TEST(ShippedLevels, FromLevel200OnNearlyAllHaveOneSolutionAndNoneMoreThanThree) {
    const auto& ratings = ratingsOfAll();
    size_t late = 0, single = 0;
    for (size_t i = 199; i < ratings.size(); ++i) {
        ++late;
        ASSERT_TRUE(ratings[i].countKnown) << "level " << i + 1;
        single += ratings[i].solutions == 1;
        EXPECT_LE(ratings[i].solutions, 3u) << "level " << i + 1;
    }
    EXPECT_GE(single * 100, late * 95) << single << " of " << late;
}

TEST(ShippedLevels, FirstChapterTeachesOnTinyBoards) {
    const auto& levels = shipped().levels;
    // The tutorial level: a few cells with a bend.
    EXPECT_GE(levels[0].size(), 4u);
    EXPECT_LE(levels[0].size(), 6u);
    // Wider than one column and taller than one row, so the cells can't form a straight line.
    EXPECT_GT(levelWidth(levels[0]), 1);
    EXPECT_GT(levelHeight(levels[0]), 1);
    for (int i = 0; i < 9; ++i) EXPECT_LE(levels[static_cast<size_t>(i)].size(), 8u) << "level " << i + 1;
    EXPECT_EQ(levels[1].size(), 3u);
}

TEST(ShippedMatchTables, TeachingLevelsStayOutOfMatchesAndHigherClassesAreHarder) {
    const rapidjson::Document lv = readConfig("matchLv.json");
    ASSERT_TRUE(lv.IsObject() && lv.HasMember("HDC"));
    const auto& hdc = lv["HDC"];
    const auto& ratings = ratingsOfAll();
    std::vector<MatchLevelStats> stats;
    for (size_t i = 0; i < ratings.size(); ++i)
        stats.push_back(matchLevelStats(static_cast<int>(shipped().levels[i].size()), ratings[i]));
    const std::vector<int> classes = effortClasses(stats);
    std::vector<std::vector<double>> effort(kHardnessClasses + 1), cells(kHardnessClasses + 1);
    for (int g = 1; g <= static_cast<int>(ratings.size()); ++g) {
        const std::string key = std::to_string(g);
        if (g < firstMatchLevel()) {
            EXPECT_FALSE(hdc.HasMember(key.c_str())) << "teaching level " << g << " is in a match class";
            continue;
        }
        ASSERT_TRUE(hdc.HasMember(key.c_str())) << g;
        const int cls = hdc[key.c_str()].GetInt();
        EXPECT_EQ(cls, classes[static_cast<size_t>(g - 1)]) << g;
        effort[static_cast<size_t>(cls)].push_back(levelEffort(stats[static_cast<size_t>(g - 1)]));
        cells[static_cast<size_t>(cls)].push_back(static_cast<double>(stats[static_cast<size_t>(g - 1)].cells));
    }
    for (int cls = 2; cls <= kHardnessClasses; ++cls) {
        ASSERT_GE(effort[static_cast<size_t>(cls)].size(), 3u) << "class " << cls;
        EXPECT_GT(medianOf(effort[static_cast<size_t>(cls)]), medianOf(effort[static_cast<size_t>(cls - 1)])) << cls;
    }
    EXPECT_GT(medianOf(cells[kHardnessClasses]), 2 * medianOf(cells[1]));
}

TEST(ShippedMatchTables, MatchTablesReproduceTheShippedFiles) {
    // The process id keeps parallel runs apart. The folder is emptied first, so a file left by an
    // earlier run can't stand in for one the command failed to write.
    const fs::path out = fs::temp_directory_path() / ("qv_levels_tables_" + std::to_string(::getpid()));
    fs::remove_all(out);
    fs::create_directories(out);
    std::ostringstream o, e;
    EXPECT_EQ(runCli({"match-tables", "--levels", kConfig, "--out", out.string(), "--design"}, o, e), kExitOk)
        << o.str() << e.str();
    for (const char* name : {"matchLv.json", "match.json", "matchAI.json"}) {
        std::string made, ship;
        ASSERT_TRUE(readTextFile((out / name).string(), made)) << name;
        ASSERT_TRUE(readTextFile(kConfig + "/" + name, ship)) << name;
        // Compared byte for byte, and through EXPECT_TRUE so that a failure doesn't print both
        // files in full.
        EXPECT_TRUE(made == ship) << name << " differs from what match-tables writes";
    }
    fs::remove_all(out);
}

TEST(ShippedMatchTables, LowRanksAreWinnableAndTheTopIsARace) {
    const rapidjson::Document ai = readConfig("matchAI.json");
    ASSERT_TRUE(ai.IsObject());
    // The first number of a class's array, taken as the lower end of the opponent's level time.
    // Classes are keyed by their number as text, "1" upwards.
    const auto least = [&](const char* key, int cls) {
        return ai[key][std::to_string(cls).c_str()][0].GetDouble();
    };
    for (int cls = 1; cls <= kHardnessClasses; ++cls) {
        // The opponent only moves on while the player stays on a level, so its level time is
        // the player's allowance. Bronze gives more than twice the time the King does.
        EXPECT_GT(least("AI_0_5", cls), 2.0 * least("AI_6_5", cls)) << cls;
        // Steps between these ranks may be equal, while the first and last must differ by more
        // than a factor of two.
        EXPECT_GE(least("AI_0_5", cls), least("AI_2_3", cls)) << cls;
        EXPECT_GE(least("AI_2_3", cls), least("AI_5_1", cls)) << cls;
    }
    // A first match is a few small boards with ten seconds each at the least.
    EXPECT_GE(least("AI_0_5", 1), 8.0);
    // The top opponent solves a hardest-class board in well under a minute.
    EXPECT_LT(ai["AI_6_5"]["10"][1].GetDouble(), 60.0);
}
