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
#include "tools/levels/LevelSet.h"
#include "tools/levels/MatchTables.h"
#include "tools/levels/Rating.h"
#include "tools/levels/Solver.h"
#include "tools/levels/Symmetry.h"

namespace fs = std::filesystem;
using namespace qv::levels;

namespace {

const std::string kConfig = std::string(QV_SOURCE_DIR) + "/assets/config";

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

std::vector<int> sizesOfAll() {
    std::vector<int> out;
    for (const auto& level : shipped().levels) out.push_back(static_cast<int>(level.size()));
    return out;
}

rapidjson::Document readConfig(const char* name) {
    std::string text;
    EXPECT_TRUE(readTextFile(kConfig + "/" + name, text)) << name;
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    return doc;
}

}  // namespace

TEST(ShippedLevels, SixValidFilesOf150) {
    const LevelSet& set = shipped();
    ASSERT_EQ(set.files.size(), 6u);
    for (const auto& p : set.problems) ADD_FAILURE() << p;
    EXPECT_EQ(set.levels.size(), 900u);
    std::ostringstream out, err;
    // Every check on: no board repeats another turned or mirrored, and every board fits the
    // play screen between its bars on the design frame and the tall ones.
    std::vector<std::string> args{"validate"};
    for (const auto& f : set.files) args.push_back(f);
    EXPECT_EQ(runCli(args, out, err), kExitOk) << out.str();
    for (const auto& f : set.files) EXPECT_EQ(readLevelFile(f).levels.size(), 150u) << f;
}

TEST(ShippedLevels, ChaptersAreOneOfNineFiftyNineOfFifteenAndOneOfSix) {
    const std::vector<int> sizes = chapterSizes(static_cast<int>(shipped().levels.size()));
    ASSERT_EQ(sizes.size(), 61u);
    EXPECT_EQ(sizes.front(), 9);
    EXPECT_EQ(std::count(sizes.begin() + 1, sizes.end() - 1, 15), 59);
    EXPECT_EQ(sizes.back(), 6);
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
    EXPECT_GT(medianOf(byDifficulty), medianOf(byRating) + 0.2);
}

TEST(ShippedLevels, ChapterMediansOfSizeAndRatingNeverFall) {
    const auto rows = chapterTable(sizesOfAll(), ratingsOfAll());
    ASSERT_EQ(rows.size(), 61u);
    for (size_t c = 1; c < rows.size(); ++c) {
        EXPECT_GE(rows[c].cells, rows[c - 1].cells) << "chapter " << c + 1;
        EXPECT_GE(rows[c].rating, rows[c - 1].rating) << "chapter " << c + 1;
    }
    // Not flat either: the last chapters are far larger and harder than the second.
    EXPECT_GE(rows.back().cells, 3 * rows[1].cells);
    EXPECT_GE(rows.back().rating, rows[1].rating + 40);
}

TEST(ShippedLevels, FromLevel200OnMostHaveOneSolutionAndNoneMoreThanThree) {
    const auto& ratings = ratingsOfAll();
    size_t late = 0, single = 0;
    for (size_t i = 199; i < ratings.size(); ++i) {
        ++late;
        single += ratings[i].solutions == 1;
        EXPECT_LE(ratings[i].solutions, 3u) << "level " << i + 1;
    }
    EXPECT_GE(single * 100, late * 80) << single << " of " << late;
}

TEST(ShippedLevels, FirstChapterTeachesOnTinyBoards) {
    const auto& levels = shipped().levels;
    // The tutorial level: a few cells with a bend.
    EXPECT_GE(levels[0].size(), 4u);
    EXPECT_LE(levels[0].size(), 6u);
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
        EXPECT_TRUE(made == ship) << name << " differs from what match-tables writes";
    }
    fs::remove_all(out);
}

TEST(ShippedMatchTables, LowRanksAreWinnableAndTheTopIsARace) {
    const rapidjson::Document ai = readConfig("matchAI.json");
    ASSERT_TRUE(ai.IsObject());
    const auto least = [&](const char* key, int cls) {
        return ai[key][std::to_string(cls).c_str()][0].GetDouble();
    };
    for (int cls = 1; cls <= kHardnessClasses; ++cls) {
        // The opponent only moves on while the player stays on a level, so its level time is
        // the player's allowance. Bronze gives more than twice the time the King does.
        EXPECT_GT(least("AI_0_5", cls), 2.0 * least("AI_6_5", cls)) << cls;
        EXPECT_GE(least("AI_0_5", cls), least("AI_2_3", cls)) << cls;
        EXPECT_GE(least("AI_2_3", cls), least("AI_5_1", cls)) << cls;
    }
    // A first match is a few small boards with ten seconds each at the least.
    EXPECT_GE(least("AI_0_5", 1), 8.0);
    // The top opponent solves a hardest-class board in well under a minute.
    EXPECT_LT(ai["AI_6_5"]["10"][1].GetDouble(), 60.0);
}
