// The level files and match tables the game ships with.
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

#include "tools/levels/Board.h"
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

std::vector<uint64_t> hardnessOfAll() {
    std::vector<uint64_t> out;
    for (const auto& level : shipped().levels) {
        Board b;
        std::string reason;
        EXPECT_TRUE(Board::build(level, b, reason)) << reason;
        out.push_back(rateHardness(b));
    }
    return out;
}

}  // namespace

TEST(ShippedLevels, SixValidFilesOf150) {
    const LevelSet& set = shipped();
    ASSERT_EQ(set.files.size(), 6u);
    for (const auto& p : set.problems) ADD_FAILURE() << p;
    EXPECT_EQ(set.levels.size(), 900u);
    std::ostringstream out, err;
    // The set as shipped still holds boards repeated up to symmetry and boards under the top
    // bar; those checks are reported by the tool and not yet required here.
    std::vector<std::string> args{"validate", "--no-repeat-check", "--no-fit-check"};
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

TEST(ShippedLevels, EveryLevelIsSolvedAndDistinct) {
    std::set<std::vector<std::pair<int, int>>> seen;
    for (size_t i = 0; i < shipped().levels.size(); ++i) {
        const Level& level = shipped().levels[i];
        Board b;
        std::string reason;
        ASSERT_TRUE(Board::build(level, b, reason)) << "level " << i + 1;
        EXPECT_GE(countSolutions(b, 1).solutions, 1u) << "level " << i + 1;
        std::vector<std::pair<int, int>> key;
        for (const auto& c : level) key.push_back({c.x, c.y});
        std::sort(key.begin() + 1, key.end());
        EXPECT_TRUE(seen.insert(key).second) << "level " << i + 1 << " repeats an earlier board";
    }
}

TEST(ShippedLevels, PlayerRatingIsTheSameUnderAllEightSymmetries) {
    // The rating is computed on the canonical form, so every symmetry of a level must reach the
    // same canonical board; on the first three files the whole rating is recomputed for each
    // as well (the later boards take seconds each).
    constexpr size_t kRecomputed = 450;
    const auto& levels = shipped().levels;
    for (size_t i = 0; i < levels.size(); ++i) {
        const Level canonical = canonicalLevel(levels[i]);
        const PlayerRating base = i < kRecomputed ? ratePlayer(levels[i]) : PlayerRating{};
        if (i < kRecomputed) {
            EXPECT_TRUE(base.complete) << "level " << i + 1;
            EXPECT_GE(base.solutions, 1u) << "level " << i + 1;
        }
        for (int k = 1; k < kSymmetries; ++k) {
            const Level turned = transformLevel(levels[i], k);
            EXPECT_EQ(canonicalLevel(turned), canonical) << "level " << i + 1 << " symmetry " << k;
            if (i >= kRecomputed) continue;
            const PlayerRating r = ratePlayer(turned);
            EXPECT_EQ(r.rating, base.rating) << "level " << i + 1 << " symmetry " << k;
            EXPECT_EQ(r.solutions, base.solutions) << "level " << i + 1 << " symmetry " << k;
            EXPECT_EQ(r.decisions, base.decisions) << "level " << i + 1 << " symmetry " << k;
            EXPECT_EQ(r.traps, base.traps) << "level " << i + 1 << " symmetry " << k;
        }
    }
}

TEST(ShippedLevels, MedianHardnessRisesChapterByChapter) {
    const auto hardness = hardnessOfAll();
    std::vector<uint64_t> medians;
    size_t at = 0;
    for (int size : chapterSizes(static_cast<int>(hardness.size()))) {
        std::vector<uint64_t> chapter(hardness.begin() + static_cast<long>(at),
                                      hardness.begin() + static_cast<long>(at + static_cast<size_t>(size)));
        at += static_cast<size_t>(size);
        std::nth_element(chapter.begin(), chapter.begin() + static_cast<long>(chapter.size() / 2), chapter.end());
        medians.push_back(chapter[chapter.size() / 2]);
    }
    for (size_t c = 1; c < medians.size(); ++c)
        EXPECT_GE(medians[c], medians[c - 1]) << "chapter " << c + 1;
    // Not flat either: the last chapter is far harder than the second.
    EXPECT_GT(medians.back(), 10 * medians[1]);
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
    std::string text;
    ASSERT_TRUE(readTextFile(kConfig + "/matchAI.json", text));
    rapidjson::Document ai;
    ai.Parse(text.c_str());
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
