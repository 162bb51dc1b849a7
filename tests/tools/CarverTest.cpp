// Carving boards toward a goal, the themes' goals, and the plan of the shipped set.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "tools/levels/Board.h"
#include "tools/levels/Carver.h"
#include "tools/levels/LevelSet.h"
#include "tools/levels/SetPlan.h"
#include "tools/levels/Solver.h"
#include "tools/levels/Symmetry.h"
#include "tools/levels/Themes.h"

using namespace qv::levels;

namespace {

// One row of the theme sweep. The cell count goes into themeGoal, while the solution cap and the
// rating bounds overwrite what themeGoal chose. Both rating bounds are inclusive.
struct ThemeCase {
    Theme theme;
    int cells;
    uint64_t maxSolutions;
    int minRating, maxRating;
};

class CarveTheme : public ::testing::TestWithParam<ThemeCase> {};

}  // namespace

// Tries seeds 1 to 12 and stops once two boards are made. A seed that carves nothing is skipped,
// so a theme may miss on ten of the twelve and still pass.
TEST_P(CarveTheme, MeetsEveryPartOfTheGoal) {
    const ThemeCase& c = GetParam();
    int made = 0;
    for (uint64_t seed = 1; seed <= 12 && made < 2; ++seed) {
        CarveGoal g = themeGoal(c.theme, c.cells, seed);
        g.maxSolutions = c.maxSolutions;
        g.minRating = c.minRating;
        g.maxRating = c.maxRating;
        // The seed goes in twice: themeGoal shapes the goal from it, and the carver takes it from
        // the goal for its own choices.
        g.seed = seed;
        const auto r = carveLevel(g);
        if (!r) continue;
        ++made;
        const Level& cells = r->cells;
        EXPECT_EQ(static_cast<int>(cells.size()), c.cells);
        std::vector<Problem> problems;
        checkLevel(cells, 1, {}, problems);  // the listed cells are a solution
        // The streamed reason is evaluated only when the expectation fails, so front() is not
        // reached on an empty list.
        EXPECT_TRUE(problems.empty()) << problems.front().reason;
        EXPECT_LE(levelWidth(cells), kMaxScreenColumns);
        EXPECT_LE(levelHeight(cells), kMaxScreenRows);
        Board b;
        std::string reason;
        ASSERT_TRUE(Board::build(cells, b, reason));
        // Counted again on a board built from the returned cells alone, so the figures in the
        // result must belong to the board handed back and not to some earlier state of the carve.
        const SolveStats exact = countSolutions(b, 100);
        EXPECT_EQ(exact.solutions, r->solutions);
        EXPECT_LE(exact.solutions, c.maxSolutions);
        EXPECT_EQ(r->rating.rating, ratePlayer(cells).rating);
        EXPECT_GE(r->rating.rating, c.minRating);
        EXPECT_LE(r->rating.rating, c.maxRating);
        // The start must lie strictly inside the box: on a board 5 wide, x may be 1, 2 or 3, and
        // an edge column fails.
        if (c.theme == Theme::Middle) {
            EXPECT_GT(cells[0].x, 0);
            EXPECT_GT(cells[0].y, 0);
            EXPECT_LT(cells[0].x, b.width() - 1);
            EXPECT_LT(cells[0].y, b.height() - 1);
        }
    }
    EXPECT_EQ(made, 2) << themeName(c.theme) << " at " << c.cells << " cells";
}

// Open boards may keep up to three solutions; the other rows demand exactly one.
INSTANTIATE_TEST_SUITE_P(Themes, CarveTheme,
                         ::testing::Values(ThemeCase{Theme::Open, 12, 3, 0, 40}, ThemeCase{Theme::Holes, 24, 1, 15, 60},
                                           ThemeCase{Theme::Corridors, 30, 1, 20, 70},
                                           ThemeCase{Theme::Silhouette, 30, 1, 10, 80},
                                           ThemeCase{Theme::Middle, 20, 1, 10, 60},
                                           ThemeCase{Theme::Rooms, 36, 1, 30, 80}));

TEST(Carver, SameSeedSameBoardAndImpossibleGoalsGiveNothing) {
    CarveGoal g = themeGoal(Theme::Holes, 22, 5);
    g.seed = 9;
    const auto a = carveLevel(g), b = carveLevel(g);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->cells, b->cells);
    // The goal still comes from themeGoal with seed 5, so a different board can come only from the
    // carving seed.
    g.seed = 10;
    const auto c = carveLevel(g);
    ASSERT_TRUE(c);
    // Compared by canonical key, so a turned or mirrored copy of the first board would not pass as
    // a new one.
    EXPECT_NE(canonicalKey(c->cells), canonicalKey(a->cells));
    // More cells than the box allows, or a rating no board of this size reaches.
    CarveGoal full;
    // A 3 by 3 box has nine cells, one short of the ten asked for.
    full.width = full.height = 3;
    full.minCells = full.maxCells = 10;
    EXPECT_FALSE(carveLevel(full));
    CarveGoal hard = themeGoal(Theme::Open, 8, 1);
    hard.minRating = hard.maxRating = 500;
    hard.steps = 300;
    EXPECT_FALSE(carveLevel(hard));
}

TEST(Themes, SilhouettesFitTheBoxAndNamesRoundTrip) {
    for (const auto& s : silhouettes()) {
        // Fatal, because the checks below read rows.front().
        ASSERT_FALSE(s.rows.empty()) << s.name;
        EXPECT_LE(s.rows.size(), static_cast<size_t>(kMaxScreenRows)) << s.name;
        for (const char* row : s.rows) EXPECT_EQ(std::strlen(row), std::strlen(s.rows.front())) << s.name;
        EXPECT_LE(std::strlen(s.rows.front()), static_cast<size_t>(kMaxScreenColumns)) << s.name;
    }
    for (int k = 0; k < kThemeCount; ++k) {
        // Reset before the lookup, so a call that returns true without setting t is caught for
        // themes other than Open.
        Theme t = Theme::Open;
        ASSERT_TRUE(themeFromName(themeName(static_cast<Theme>(k)), t));
        EXPECT_EQ(static_cast<int>(t), k);
    }
    Theme t = Theme::Open;
    EXPECT_FALSE(themeFromName("maze", t));
}

TEST(SetPlan, ChaptersRiseAndCoverTheSet) {
    const auto plan = setPlan();
    const auto sizes = chapterSizes(kSetLevels);
    ASSERT_EQ(plan.size(), sizes.size());
    // The number the next chapter must start at. Chapters therefore follow one another without gap
    // or overlap, and the sum must end one past the last level.
    int next = 1;
    for (size_t i = 0; i < plan.size(); ++i) {
        EXPECT_EQ(plan[i].firstLevel, next);
        EXPECT_EQ(plan[i].levels, sizes[i]);
        next += plan[i].levels;
        // The rising rule starts with the third chapter, measured against the second; the first
        // chapter is compared with nothing.
        if (i < 2) continue;
        EXPECT_GE(plan[i].cells, plan[i - 1].cells) << "chapter " << i + 1;
        EXPECT_GE(plan[i].minDifficulty, plan[i - 1].minDifficulty) << "chapter " << i + 1;
        EXPECT_GE(plan[i].maxDifficulty, plan[i - 1].maxDifficulty) << "chapter " << i + 1;
        // First level plus count is one past the chapter's last level, so the rule binds a chapter
        // as soon as its last level reaches kFewSolutionsFrom. A chapter of levels 10 to 24 gives
        // 25 and is bound for any threshold up to 24.
        if (plan[i].firstLevel + plan[i].levels > kFewSolutionsFrom) {
            EXPECT_EQ(plan[i].maxSolutions, 1u) << "chapter " << i + 1;
        }
    }
    EXPECT_EQ(next, kSetLevels + 1);
    std::set<int> themes;
    for (const auto& c : plan) themes.insert(static_cast<int>(c.theme));
    EXPECT_EQ(themes.size(), static_cast<size_t>(kThemeCount));
}

TEST(SetPlan, TheSameSeedGivesTheSameChaptersOnAnyThreads) {
    SetOptions one;
    one.seed = 3;
    one.chapters = 4;
    SetOptions many = one;
    many.threads = 4;
    std::string e1, e2;
    const auto a = generateSet(one, e1), b = generateSet(many, e2);
    ASSERT_EQ(e1, "");
    ASSERT_EQ(e2, "");
    // Four chapters: nine levels in the first and fifteen in the three others, 54 in all.
    ASSERT_EQ(a.size(), 9u + 3 * 15);
    ASSERT_EQ(a.size(), b.size());
    std::set<std::string> keys;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].cells, b[i].cells) << "level " << i + 1;
        // insert reports false for a key already in the set, so this also catches a level that is
        // a symmetry of an earlier one.
        EXPECT_TRUE(keys.insert(canonicalKey(a[i].cells)).second) << "level " << i + 1 << " repeats";
    }
}
