// The level select's rules that need no screen: the miniature of a solved path, the tile
// colours, the scroll position of a chapter page and the videos that open a chapter.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/screens/ChapterLayer.h"
#include "game/screens/DrawElemt.h"
#include "game/screens/MiniLayer.h"

namespace {

using Points = std::vector<qv::Vec2>;

Points path(std::initializer_list<std::pair<int, int>> cells) {
    Points out;
    for (const auto& [x, y] : cells) out.emplace_back(static_cast<float>(x), static_cast<float>(y));
    return out;
}

void expectRect(const qv::Rect& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.origin.x, x);
    EXPECT_FLOAT_EQ(r.origin.y, y);
    EXPECT_FLOAT_EQ(r.size.width, w);
    EXPECT_FLOAT_EQ(r.size.height, h);
}

TEST(LevelSelectMiniature, OneCellOrNoPathDrawsNothing) {
    EXPECT_TRUE(DrawElemt::pathRects({}).empty());
    EXPECT_TRUE(DrawElemt::pathRects(path({{0, 0}})).empty());
    EXPECT_TRUE(DrawElemt::pathRects(path({{3, 2}})).empty());
}

TEST(LevelSelectMiniature, StraightRunIsOneBarCentredInTheBox) {
    // Three cells in a row: maxX 2, maxY 0; pitch min(126/3, 140/1) = 42, gap 7, cell 35.
    const auto rects = DrawElemt::pathRects(path({{0, 0}, {1, 0}, {2, 0}}));
    ASSERT_EQ(rects.size(), 1u);
    // Origin x = 78 + 26 - (2*7 + 35*3)/2 = 44.5; origin y = 85 + 50 - 35/2 = 117.5.
    expectRect(rects[0], 44.5f, 117.5f, 2 * 7 + 3 * 35, 35);
}

TEST(LevelSelectMiniature, ReversedRunCoversTheSameCells) {
    const auto forward = DrawElemt::pathRects(path({{0, 0}, {1, 0}, {2, 0}}));
    const auto backward = DrawElemt::pathRects(path({{2, 0}, {1, 0}, {0, 0}}));
    ASSERT_EQ(backward.size(), 1u);
    expectRect(backward[0], forward[0].origin.x, forward[0].origin.y, forward[0].size.width, forward[0].size.height);
    const auto up = DrawElemt::pathRects(path({{0, 0}, {0, 1}}));
    const auto down = DrawElemt::pathRects(path({{0, 1}, {0, 0}}));
    ASSERT_EQ(down.size(), 1u);
    expectRect(down[0], up[0].origin.x, up[0].origin.y, up[0].size.width, up[0].size.height);
}

TEST(LevelSelectMiniature, EveryTurnStartsANewBarSharingTheCorner) {
    // Right, right, up, up, left: three runs, each turn's corner cell in both bars.
    const auto rects = DrawElemt::pathRects(path({{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 2}}));
    ASSERT_EQ(rects.size(), 3u);
    // pitch min(42, 46.67) = 42: gap 7, cell 35, step 42; origin (44.5, 135 - (3*35 + 14)/2 = 75.5).
    expectRect(rects[0], 44.5f, 75.5f, 119, 35);
    expectRect(rects[1], 44.5f + 84, 75.5f, 35, 119);
    expectRect(rects[2], 44.5f + 42, 75.5f + 84, 77, 35);
}

TEST(LevelSelectMiniature, SmallCellsShrinkTheWholePicture) {
    // Seven columns and nine rows: pitch min(18, 15.6) = 15.6, gap 2, cell
    // 12 < 21, so the bar is drawn 21 wide at scale 12/21, that is 12 units.
    const auto rects = DrawElemt::pathRects(path({{0, 0}, {0, 8}, {6, 8}}));
    ASSERT_EQ(rects.size(), 0u) << "steps of more than one cell are no grid steps";
    Points column;
    for (int y = 0; y <= 8; ++y) column.emplace_back(6.f, static_cast<float>(y));
    const auto bars = DrawElemt::pathRects(column);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_NEAR(bars[0].size.width, 12.f, 1e-4);
    EXPECT_NEAR(bars[0].size.height, 12.f / 21.f * (2 * 8 + 21 * 9), 1e-3);
    // It stays inside the tile's picture (208 x 236).
    EXPECT_GE(bars[0].origin.y, 0.f);
    EXPECT_LE(bars[0].origin.y + bars[0].size.height, 236.f);
}

TEST(LevelSelectMiniature, TheLargestBoardsFitTheTilesBox) {
    // Full 9 x 12, the widest (9 x 1) and the tallest (1 x 12) board, one snake each: every bar
    // inside the box above the level number and below the stars, centred on (104, 135).
    const auto snake = [](int columns, int rows) {
        Points p;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x) p.emplace_back(static_cast<float>(y % 2 ? columns - 1 - x : x), y);
        return p;
    };
    for (const auto& [columns, rows] : {std::pair{9, 12}, std::pair{9, 1}, std::pair{1, 12}}) {
        SCOPED_TRACE(std::to_string(columns) + " x " + std::to_string(rows));
        const auto bars = DrawElemt::pathRects(snake(columns, rows));
        ASSERT_EQ(bars.size(), static_cast<size_t>(rows == 1 || columns == 1 ? 1 : 2 * rows - 1));
        float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
        for (const qv::Rect& r : bars) {
            left = std::min(left, r.minX());
            right = std::max(right, r.maxX());
            bottom = std::min(bottom, r.minY());
            top = std::max(top, r.maxY());
        }
        EXPECT_GE(left, 104.f - (DrawElemt::kBoxWidth - 30.f) / 2.f);
        EXPECT_LE(right, 104.f + (DrawElemt::kBoxWidth - 30.f) / 2.f);
        EXPECT_GE(bottom, 135.f - (DrawElemt::kBoxHeight - 30.f) / 2.f);
        EXPECT_LE(top, 135.f + (DrawElemt::kBoxHeight - 30.f) / 2.f);
        EXPECT_NEAR((left + right) / 2.f, 104.f, 1.f);
        EXPECT_NEAR((bottom + top) / 2.f, 135.f, 1.f);
    }
}

TEST(LevelSelectMiniature, AJumpInADamagedPathIsLeftOut) {
    // (1,0) -> (3,0) and (3,0) -> (4,1) are no grid steps: the runs either side are drawn, the
    // jumps are not, and nothing spans them.
    const auto rects = DrawElemt::pathRects(path({{0, 0}, {1, 0}, {3, 0}, {4, 1}, {4, 2}}));
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_GT(rects[0].size.width, rects[0].size.height);   // the first run, along the row
    EXPECT_GT(rects[1].size.height, rects[1].size.width);   // the last run, up the column
    EXPECT_LT(rects[0].origin.x + rects[0].size.width, rects[1].origin.x);
}

TEST(LevelSelectMiniature, HugeCoordinatesDoNotOverflow) {
    const auto rects = DrawElemt::pathRects(path({{0, 0}, {1, 0}, {2147483, 0}}));
    for (const qv::Rect& r : rects) {
        EXPECT_TRUE(r.size.width >= 0.f && r.size.width < 1000.f);
        EXPECT_TRUE(r.size.height >= 0.f && r.size.height < 1000.f);
    }
}

TEST(LevelSelectMiniature, StepDirections) {
    const qv::Vec2 a(2.f, 2.f);
    EXPECT_EQ(DrawElemt::getNextDir(a, {3.f, 2.f}), 1);
    EXPECT_EQ(DrawElemt::getNextDir(a, {1.f, 2.f}), 2);
    EXPECT_EQ(DrawElemt::getNextDir(a, {2.f, 3.f}), 3);
    EXPECT_EQ(DrawElemt::getNextDir(a, {2.f, 1.f}), 4);
    EXPECT_EQ(DrawElemt::getNextDir(a, {3.f, 3.f}), 0);
    EXPECT_EQ(DrawElemt::getNextDir(a, a), 0);
}

TEST(LevelSelectTiles, ColoursGoByThreesAndWrapAfterFive) {
    const struct {
        int level;
        qv::Color3B colour;
    } cases[] = {{1, {255, 188, 88}},  {3, {255, 188, 88}},  {4, {145, 215, 76}}, {7, {198, 88, 255}},
                 {10, {86, 214, 255}}, {15, {255, 116, 88}}, {16, {255, 188, 88}}, {0, {255, 188, 88}}};
    for (const auto& c : cases) {
        const qv::Color3B got = DrawElemt::tileColour(c.level);
        EXPECT_EQ(got.r, c.colour.r) << c.level;
        EXPECT_EQ(got.g, c.colour.g) << c.level;
        EXPECT_EQ(got.b, c.colour.b) << c.level;
    }
}

TEST(LevelSelectPage, TheNewestOpenRowIsSecondFromTheTop) {
    // 24 levels, 10 open: eight rows; level 10 is on the fourth (row 3), so rows 2 and 3 lead.
    const float row = 245.f, list = 1034.f;
    const float percent = MiniLayer::scrollPercentFor(10, 24, row, list);
    const float scrolled = percent / 100.f * (8 * row - list);
    EXPECT_NEAR(scrolled, 2 * row, 1e-2);
}

TEST(LevelSelectPage, ScrollStaysInRangeAndNeverDividesByZero) {
    const float row = 245.f, list = 1034.f;
    EXPECT_EQ(MiniLayer::scrollPercentFor(1, 24, row, list), 0.f);   // first rows: the top
    EXPECT_EQ(MiniLayer::scrollPercentFor(6, 24, row, list), 0.f);   // row 1 < 2: the top
    EXPECT_EQ(MiniLayer::scrollPercentFor(24, 24, row, list), 100.f);  // clamped to the bottom
    EXPECT_EQ(MiniLayer::scrollPercentFor(5, 9, row, list), 0.f);    // three rows fit the list
    EXPECT_EQ(MiniLayer::scrollPercentFor(9, 9, row, 735.f), 0.f);   // exactly fits: nothing to divide by
    EXPECT_EQ(MiniLayer::scrollPercentFor(1, 0, row, list), 0.f);    // a chapter with no levels
    EXPECT_EQ(MiniLayer::scrollPercentFor(1, 24, 0.f, list), 0.f);   // no rows built
    // More open than there are levels (a damaged store value) reads as the last level.
    EXPECT_EQ(MiniLayer::scrollPercentFor(40, 24, row, list), MiniLayer::scrollPercentFor(24, 24, row, list));
}

TEST(LevelSelectUnlock, VideosNeededByChapter) {
    const struct {
        int chapter, videos;
    } cases[] = {{1, 1}, {5, 1}, {6, 2}, {15, 2}, {16, 3}, {25, 3}, {26, 4}, {61, 7}};
    for (const auto& c : cases) EXPECT_EQ(ChapterLayer::videosToUnlock(c.chapter), c.videos) << c.chapter;
}

}  // namespace
