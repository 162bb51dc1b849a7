// Decorations around the board: how many a level gets, which pictures a chapter may use, and
// where they go (gaps inside the board first, then beside it, clear of the screen's edges).
#include "game/play/AroundTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "PlayFixture.h"
#include "game/play/BoardGeometry.h"

namespace {
// A full board of w x h cells listed row by row, x running fastest. The highest indices are one
// less than the sizes: rect(4, 4) ends at (3, 3).
std::vector<qv::Vec2> rect(int w, int h) {
    std::vector<qv::Vec2> m;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) m.emplace_back(static_cast<float>(x), static_cast<float>(y));
    return m;
}

class Around : public PlayFixture {
protected:
    AroundTools* make() {
        AroundTools* a = AroundTools::create();
        scene->addChild(a);
        return a;
    }
    // Lays a board out the way the play screen does and decorates it.
    AroundTools* decorate(unsigned long chapter, unsigned long level, const std::vector<qv::Vec2>& map) {
        // The grid's extent is taken from the highest indices in the map, so gaps and the order of
        // the cells do not matter.
        int maxX = 0, maxY = 0;
        for (const auto& p : map) {
            maxX = std::max(maxX, static_cast<int>(p.x));
            maxY = std::max(maxY, static_cast<int>(p.y));
        }
        // Must come before setValuesWith: it stores the scale that GetCellScaleFactor() hands over
        // below, and the origin used when points are mapped to pixels.
        applyBoardLayout(maxX, maxY);
        AroundTools* a = make();
        a->setValuesWith(chapter, level, map, maxX, maxY, GetCellScaleFactor());
        a->resetView();
        return a;
    }
};
}  // namespace

// Chapter 1 rises in steps, from none at level 5 to one at 6 and two at 8, with level 12 as an
// exception. The samples from later chapters want three.
TEST_F(Around, HowManyDecorationsALevelWants) {
    const struct {
        unsigned long chapter, level;
        int wanted;
    } cases[] = {{0, 9, 0}, {1, 5, 0}, {1, 6, 1}, {1, 7, 1}, {1, 8, 2}, {1, 9, 2}, {1, 12, 0}, {2, 1, 3}, {7, 15, 3}};
    for (const auto& c : cases) EXPECT_EQ(AroundTools::wantedFor(c.chapter, c.level), c.wanted) << c.chapter << "/" << c.level;
}

TEST_F(Around, TheFirstFiveLevelsAndLevelTwelveOfChapterOneStayPlain) {
    // Four corners of a 3 x 3 grid leave five gaps, so a count of 0 cannot come from a lack of
    // room.
    std::vector<qv::Vec2> holey = {{0, 0}, {2, 0}, {0, 2}, {2, 2}};
    for (unsigned long level : {1ul, 3ul, 5ul, 12ul}) {
        AroundTools* a = decorate(1, level, holey);
        EXPECT_EQ(a->getChildrenCount(), 0u) << level;
    }
}

TEST_F(Around, AFullBoardInChapterTwoGetsThreeDifferentDecorationsBesideIt) {
    std::srand(7);
    for (int round = 0; round < 20; ++round) {
        AroundTools* a = decorate(2, 3, rect(4, 4));
        ASSERT_EQ(a->getChildrenCount(), 3u);
        const auto keys = a->getUsedKeys();
        EXPECT_EQ(std::set<int>(keys.begin(), keys.end()).size(), 3u);
        // Chapter 2 may use the common keys 1 to 3 and its own 21 and 23.
        for (int k : keys) EXPECT_TRUE(k == 1 || k == 2 || k == 3 || k == 21 || k == 23) << k;
        const qv::Vec2 o = director->getVisibleOrigin();
        const qv::Size sz = director->getVisibleSize();
        const float s = GetCellScaleFactor();
        for (const auto& p : a->getPlaced()) {
            EXPECT_TRUE(p.x < 0 || p.x > 3 || p.y < 0 || p.y > 3);  // beside the board, not on it
            const qv::Vec2 at = MapLogicAxisToPixelPoint(p);
            // The side margin grows with the cell scale, while the 250 at the bottom and the 280
            // at the top are fixed. At a scale of 0.92 the sides keep 62.1 clear.
            EXPECT_GT(at.x, o.x + 67.5f * s);
            EXPECT_LT(at.x, o.x + sz.width - 67.5f * s);
            EXPECT_GT(at.y, o.y + 67.5f * s + 250.f);
            EXPECT_LT(at.y, o.y + sz.height - 280.f);
        }
        a->removeFromParent();
    }
}

TEST_F(Around, InnerGapsComeFirstAndAreCountedRowByRow) {
    // A 3 x 3 frame missing its middle and two corners: gaps (2, 0), (1, 1), (0, 2).
    const std::vector<qv::Vec2> map = {{0, 0}, {1, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 1}};
    AroundTools* a = make();
    applyBoardLayout(2, 2);
    a->setValuesWith(3, 1, map, 2, 2, GetCellScaleFactor());
    // The gaps are known before resetView places anything. Their number equals the three wanted
    // here, which is why no outer candidates are gathered afterwards.
    EXPECT_EQ(a->getInnerGaps(), (std::vector<qv::Vec2>{{2, 0}, {1, 1}, {0, 2}}));
    a->resetView();
    EXPECT_EQ(a->getChildrenCount(), 3u);
    EXPECT_TRUE(a->getOuterCandidates().empty());

    std::vector<qv::Vec2> five = rect(4, 3);
    // Removes (1, 0), (2, 0), (3, 0), (0, 1) and (1, 1). The highest indices stay 3 and 2, so
    // these count as inner gaps, and three of the five get used.
    five.erase(five.begin() + 1, five.begin() + 6);  // five gaps
    AroundTools* b = decorate(3, 4, five);
    EXPECT_EQ(b->getChildrenCount(), 3u);
    for (const auto& p : b->getPlaced()) EXPECT_TRUE(p.x >= 0 && p.x <= 3 && p.y >= 0 && p.y <= 2);
    EXPECT_TRUE(b->getOuterCandidates().empty());
}

TEST_F(Around, ChapterPicturesComeFromTheTwoLowestBitsAndSomeKeysNeverShow) {
    std::set<int> seen;
    std::srand(3);
    for (unsigned long chapter = 2; chapter <= 9; ++chapter) {
        for (int round = 0; round < 10; ++round) {
            AroundTools* a = decorate(chapter, 2, rect(5, 5));
            // Chapters 2 to 9 run through the remainders 2, 3, 0, 1 twice. Chapter 7 gives 3 and
            // so allows 31 and 33; for remainder 0 the formula yields 1 and 3, which are common
            // keys anyway.
            const int c = static_cast<int>(chapter % 4);
            for (int k : a->getUsedKeys()) {
                seen.insert(k);
                EXPECT_TRUE(k <= 3 || k == 10 * c + 1 || k == 10 * c + 3) << chapter << ": " << k;
            }
            a->removeFromParent();
        }
    }
    for (int never : {12, 22, 32, 41, 42, 43}) EXPECT_EQ(seen.count(never), 0u) << never;
    // The table has an entry for key 41 even though no chapter picks it.
    EXPECT_EQ(AroundTools::pictures().at(41), "env/301.png");
}

TEST_F(Around, AWideBoardSearchesFromTheTopAndMayFindMoreThanNeeded) {
    AroundTools* a = make();
    applyBoardLayout(4, 1);
    a->setValuesWith(2, 1, rect(5, 2), 4, 1, GetCellScaleFactor());
    a->resetView();
    EXPECT_EQ(a->getChildrenCount(), 3u);
    // Joins the candidates with the points already placed, so that the counts below cover both.
    // The line y = 2 lies directly above this board, whose rows are 0 and 1.
    std::vector<qv::Vec2> found = a->getOuterCandidates();
    found.insert(found.end(), a->getPlaced().begin(), a->getPlaced().end());
    // The top line alone covers the need; the other sides still scan one line each.
    EXPECT_GT(found.size(), 4u);
    EXPECT_EQ(std::count_if(found.begin(), found.end(), [](const qv::Vec2& p) { return p.y == 2.f; }), 4);
    for (const auto& p : found) EXPECT_TRUE(p.y > 1 || p.y < 0 || p.x < 0 || p.x > 4);
}

TEST_F(Around, ABoardWithAFarAwayCellGetsNoDecorationsAndDoesNotExhaustMemory) {
    // The box around these three cells has about 10^12 points, so listing its gaps would not fit
    // in memory. The wanted count drops to 0, although chapter 2, level 1 otherwise asks for 3.
    AroundTools* a = decorate(2, 1, {{0, 0}, {1, 0}, {1000000, 1000000}});
    EXPECT_EQ(a->getWanted(), 0);
    EXPECT_TRUE(a->getInnerGaps().empty());
    EXPECT_EQ(a->getChildrenCount(), 0u);
    // A wide but sound board is still decorated.
    EXPECT_EQ(decorate(2, 1, {{0, 0}, {8, 8}})->getChildrenCount(), 3u);
}
