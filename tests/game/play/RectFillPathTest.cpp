// The cat's body: runs and their pieces, the timed forward and backward steps, the head's place
// and turn, the head animation, the stop and the win pulse.
#include "game/play/RectFillPath.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "PlayFixture.h"
#include "engine/scene/NineSliceSprite.h"
#include "game/play/BoardGeometry.h"

namespace {

// Drives the body with whole paths and reads the result from two sides: the pieces and timed steps
// it holds, and the head position, turn and animations it reports to this recording owner. Setting
// a path compares it with the stored one and creates forward or backward steps, which then advance
// as frames move the clock. Most cases therefore store a one-point path first, because a path set
// over an empty store is drawn at once instead of growing. Static pieces and the pieces that steps
// move are kept apart, and many of the counts below depend on that.
struct Owner : RectFillPathParent {
    qv::Vec2 head{-1.f, -1.f};
    float rotation = -1.f;
    std::vector<int> animations;
    int covers = 0;
    void updateCatHeadPos(const qv::Vec2& p, const float& r) override {
        head = p;
        rotation = r;
    }
    void onShowCover(bool) override { ++covers; }
    void playAniMation(const int& which) override { animations.push_back(which); }
};

// Both ends are included, so line(0, n) holds n + 1 points joined by n steps.
std::vector<qv::Vec2> line(int from, int to) {  // along row 0
    std::vector<qv::Vec2> p;
    for (int i = from; i <= to; ++i) p.emplace_back(static_cast<float>(i), 0.f);
    return p;
}

class Body : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        // Scale 0.8 on a 750 x 1334 screen for a 12 x 12 grid's worth of room.
        applyBoardLayout({0, 0}, {750, 1334}, 4, 4);
        // Taken after the layout is applied, because the expected piece sizes are multiples of the
        // scale in force when the body draws.
        s = GetCellScaleFactor();
        body = RectFillPath::create();
        scene->addChild(body);
        body->initWithParent(&owner, 0);
    }
    static qv::Vec2 px(float c, float r) { return MapLogicAxisToPixelPoint({c, r}); }
    // Picks every visible piece of the pool, including those belonging to steps, which
    // getPiecesInUse leaves out. After a growth of one cell on a straight body this gives 4 where
    // the static body alone has 3.
    std::vector<qv::NineSliceSprite*> shown() const {
        std::vector<qv::NineSliceSprite*> out;
        for (auto* p : body->getPool())
            if (p->isVisible()) out.push_back(p);
        return out;
    }
    // Advances the wall clock (and one engine frame) by ms milliseconds.
    void ms(double m) { frame(static_cast<float>(m / 1000.0)); }

    Owner owner;
    RectFillPath* body = nullptr;
    float s = 1.f;
};

}  // namespace

TEST_F(Body, DirectionsAndHeadTurns) {
    // Rows count upwards, so (1,1) to (1,2) is up. A diagonal or a repeated cell has no direction
    // and gives turn 0, the same as down, so the turn alone cannot tell those cases apart.
    const struct {
        qv::Vec2 a, b;
        RectFillPath::_Dir dir;
        float rotation;
    } cases[] = {
        {{1, 1}, {2, 1}, RectFillPath::kDirRight, -90.f}, {{1, 1}, {0, 1}, RectFillPath::kDirLeft, 90.f},
        {{1, 1}, {1, 2}, RectFillPath::kDirUp, 180.f},    {{1, 1}, {1, 0}, RectFillPath::kDirDown, 0.f},
        {{1, 1}, {2, 2}, RectFillPath::kDirNone, 0.f},    {{1, 1}, {1, 1}, RectFillPath::kDirNone, 0.f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RectFillPath::dirOf(c.a, c.b), c.dir);
        EXPECT_FLOAT_EQ(RectFillPath::headRotation(c.dir), c.rotation);
    }
}

// The corner cell (3,0) ends the first run and starts the second, so it gets a square from each,
// and two runs of two squares and a bar make six pieces.
TEST_F(Body, AnLShapedPathIsTwoRunsOfThreePiecesEach) {
    const std::vector<qv::Vec2> path = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}};
    const auto runs = RectFillPath::mergeRuns(path);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].start, qv::Vec2(0, 0));
    EXPECT_EQ(runs[0].end, qv::Vec2(3, 0));
    EXPECT_EQ(runs[1].start, qv::Vec2(3, 0));
    EXPECT_EQ(runs[1].end, qv::Vec2(3, 2));

    body->setFillRectPath(path, false);  // nothing stored yet: drawn whole, no growth
    const auto pieces = body->getPiecesInUse();
    ASSERT_EQ(pieces.size(), 6u);
    std::vector<float> bars;
    int squares = 0;
    for (auto* p : pieces) {
        EXPECT_TRUE(p->isVisible());
        // Squares keep the unscaled piece size and are shrunk by the node's scale, while a bar has
        // the scale already multiplied into its content size. Testing both values tells them
        // apart.
        if (p->getContentSize().width == RectFillPath::kPieceSize && p->getScale() == s) {
            ++squares;
        } else {
            // One run is horizontal and the other vertical, so the longer side is taken as the
            // length whichever way the bar lies.
            bars.push_back(std::max(p->getContentSize().width, p->getContentSize().height));
        }
    }
    EXPECT_EQ(squares, 4);  // start, the corner twice, end
    ASSERT_EQ(bars.size(), 2u);
    // A bar is its number of steps times the cell pitch plus one piece size. The two lengths
    // differ by one step, 564 - 421 = 143, and 3 * 143 + 135 = 564.
    EXPECT_FLOAT_EQ(bars[0], s * 564.f);
    EXPECT_FLOAT_EQ(bars[1], s * 421.f);
    // Within a run the two squares come before the bar, so index 2 is the first run's bar, centred
    // between its ends.
    EXPECT_EQ(pieces[2]->getPosition(), (px(0, 0) + px(3, 0)) * 0.5f);
}

TEST_F(Body, TheFirstOnePointPathDrawsNothingAndACutBackToTheStartOneSquare) {
    body->setFillRectPath({{0, 0}}, false);
    EXPECT_TRUE(shown().empty());
    EXPECT_FALSE(body->isAnimating());
    body->setFillRectPath(line(0, 1), false);
    // Longer than the 50 ms growth, so the cut that follows starts from a body at rest; its own 70
    // ms likewise fit into the next wait.
    ms(100);
    body->setFillRectPath({{0, 0}}, false);
    ms(100);
    EXPECT_FALSE(body->isAnimating());
    const auto pieces = shown();
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0]->getPosition(), px(0, 0));
    EXPECT_EQ(owner.head, px(0, 0));
    // A single point yields no direction, so the turn has to be kept from the earlier step to the
    // right.
    EXPECT_FLOAT_EQ(owner.rotation, -90.f);  // still facing the way it went
}

TEST_F(Body, AddingACellGrowsItOver50msWhileTheHeadSlides) {
    body->setFillRectPath({{0, 0}}, false);
    body->setFillRectPath(line(0, 1), false);
    ASSERT_EQ(body->getSteps().size(), 1u);
    const auto& step = body->getSteps()[0];
    EXPECT_EQ(step.type, RectFillPath::kAniForward);
    EXPECT_DOUBLE_EQ(step.end - step.start, 50.0);
    EXPECT_EQ(step.piece->getLocalZOrder(), 100);
    EXPECT_EQ(body->getPiecesInUse().size(), 1u);  // the body up to the old head: one square

    // Half of the 50 ms step, so the head must be midway between the two cells.
    ms(25);
    EXPECT_TRUE(body->isAnimating());
    EXPECT_TRUE(owner.head.equals((px(0, 0) + px(1, 0)) * 0.5f, 1e-2f));
    EXPECT_FLOAT_EQ(owner.rotation, -90.f);
    // The new piece reaches half a step ahead of the head.
    const float pitch = board::kCellPitch * s;
    // Half a step travelled plus half a step ahead makes one whole pitch, so the piece already has
    // its final width here and must not grow further by the end.
    EXPECT_NEAR(step.piece->getContentSize().width, RectFillPath::kPieceSize * s + pitch, 0.5f);

    ms(30);
    EXPECT_FALSE(body->isAnimating());
    EXPECT_EQ(owner.head, px(1, 0));
    EXPECT_FLOAT_EQ(step.piece->getContentSize().width, RectFillPath::kPieceSize * s + pitch);
    EXPECT_EQ(step.piece->getPosition(), (px(0, 0) + px(1, 0)) * 0.5f);
}

// The total time rises more slowly than the number of cells cut: the four cases give about 70,
// 53.3, 34.3 and 25 ms for each step. The steps run back to back, each starting where the one
// before it ends.
TEST_F(Body, CuttingBackTimesItsStepsByTheNumberCut) {
    const struct {
        int cut;
        double total;
    } cases[] = {{1, 70}, {3, 160}, {7, 240}, {12, 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cut);
        // Empties the stored path, so each case starts from the same state and not from the
        // previous case's shortened body.
        body->resetView();
        body->setFillRectPath({{0, 0}}, false);
        body->setFillRectPath(line(0, 12), false);
        ms(10);
        body->setFillRectPath(line(0, 12 - c.cut), false);
        const auto& steps = body->getSteps();
        ASSERT_EQ(steps.size(), static_cast<std::size_t>(c.cut));
        const double each = c.total / c.cut;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(steps[i].type, RectFillPath::kAniBackward);
            // The share of a step can be a fraction without an exact value, such as 160 / 3, hence
            // the tolerance.
            EXPECT_NEAR(steps[i].start - steps[0].start, each * static_cast<double>(i), 1e-3);
            EXPECT_NEAR(steps[i].end - steps[i].start, each, 1e-3);
            // The steps undo the path from its end: with three cut they go from cell 12 to 11, 11
            // to 10 and 10 to 9.
            EXPECT_EQ(steps[i].from, px(static_cast<float>(12 - i), 0));
            EXPECT_EQ(steps[i].to, px(static_cast<float>(11 - i), 0));
        }
        // One millisecond before the end and one after it. For twelve cells the body must still
        // move at 299 ms and be at rest at 301 ms.
        ms(c.total - 1);
        EXPECT_TRUE(body->isAnimating());
        ms(2);
        EXPECT_FALSE(body->isAnimating());
        EXPECT_EQ(owner.head, px(static_cast<float>(12 - c.cut), 0));
    }
}

TEST_F(Body, TheHeadBacksThroughTheRemovedCellsFacingForward) {
    body->setFillRectPath({{0, 0}}, false);
    body->setFillRectPath({{0, 0}, {0, 1}, {0, 2}, {0, 3}}, false);
    ms(10);
    body->setFillRectPath({{0, 0}, {0, 1}}, false);  // two cut: 140 ms, 70 each
    ms(35);
    EXPECT_TRUE(owner.head.equals((px(0, 3) + px(0, 2)) * 0.5f, 0.5f));
    // 180 is the turn for going up, the way the path was laid, although the head is now travelling
    // down.
    EXPECT_FLOAT_EQ(owner.rotation, 180.f);
    // Behind the head the static body is the old one without its last point.
    ASSERT_EQ(body->getPiecesInUse().size(), 3u);
    // At 105 ms in all, the second step is half done, since it runs from 70 to 140 ms.
    ms(70);
    EXPECT_TRUE(owner.head.equals((px(0, 2) + px(0, 1)) * 0.5f, 0.5f));
    ms(40);
    EXPECT_FALSE(body->isAnimating());
    EXPECT_EQ(owner.head, px(0, 1));
    EXPECT_FLOAT_EQ(owner.rotation, 180.f);
    EXPECT_EQ(shown().size(), 3u);  // two squares and a bar of one step
}

TEST_F(Body, ANewChangeFinishesTheRunningAnimationFirst) {
    body->setFillRectPath({{0, 0}}, false);
    body->setFillRectPath(line(0, 6), false);
    ms(10);
    body->setFillRectPath(line(0, 2), false);  // 4 cut: 180 ms
    ms(20);
    body->setFillRectPath(line(0, 3), false);  // grows from the finished short body
    // The old count is the three points of line(0, 2), which shows the cut was completed before
    // the new path was compared. Otherwise the single forward step checked below would not be the
    // only one.
    EXPECT_EQ(body->getOldCount(), 3u);
    ASSERT_EQ(body->getSteps().size(), 1u);
    EXPECT_EQ(body->getSteps()[0].type, RectFillPath::kAniForward);
    ms(60);
    EXPECT_FALSE(body->isAnimating());
    EXPECT_EQ(owner.head, px(3, 0));
    // One static run (two squares and a bar) plus the grown piece.
    EXPECT_EQ(shown().size(), 4u);
}

TEST_F(Body, FinishingEarlyCompletesTheBodyAndPlacesTheHead) {
    body->setFillRectPath({{0, 0}}, false);
    body->setFillRectPath(line(0, 4), false);
    ms(10);
    body->setFillRectPath(line(0, 1), false);
    ms(20);
    // No frame runs between this call and the checks, so the call itself has to drop the remaining
    // steps, place the head and leave the final body.
    body->fixedRareOccasionBugs();
    EXPECT_FALSE(body->isAnimating());
    EXPECT_EQ(owner.head, px(1, 0));
    EXPECT_EQ(shown().size(), 3u);
    body->setFillRectPath(line(0, 2), false);
    body->fixedRareOccasionBugs();  // a growth cut short still shows its whole piece
    EXPECT_EQ(owner.head, px(2, 0));
    // A finished step stays in the list, so its piece can still be measured after the animation
    // has ended.
    const auto& step = body->getSteps()[0];
    EXPECT_FLOAT_EQ(step.piece->getContentSize().width, RectFillPath::kPieceSize * s + board::kCellPitch * s);
}

TEST_F(Body, AFullPathOverAnEmptyStoreIsDrawnAtOnceAndItsLastStepEndsNextFrame) {
    body->setFillRectPath(line(0, 3), false);
    ASSERT_EQ(body->getSteps().size(), 1u);
    // Start and end are equal, so the step has no length and the next frame completes it, which
    // also brings the head to the last cell.
    EXPECT_DOUBLE_EQ(body->getSteps()[0].end - body->getSteps()[0].start, 0.0);
    EXPECT_EQ(body->getPiecesInUse().size(), 3u);
    frame();
    EXPECT_FALSE(body->isAnimating());
    EXPECT_EQ(owner.head, px(3, 0));
}

TEST_F(Body, EachChangePlaysTheHeadsSpecialAnimationFor04s) {
    body->setFillRectPath({{0, 0}}, false);
    body->setFillRectPath(line(0, 1), false);
    frame();
    // 3 is the special animation and 2 the one the head goes back to once the special one has run
    // out.
    EXPECT_EQ(owner.animations, (std::vector<int>{2, 3}));
    EXPECT_TRUE(body->isHeadAniRunning());
    seconds(0.5f);
    EXPECT_EQ(owner.animations, (std::vector<int>{2, 3, 2}));
    EXPECT_FALSE(body->isHeadAniRunning());
}

TEST_F(Body, StoppedBodiesIgnorePathsAndThePoolIsReused) {
    body->setFillRectPath({{0, 0}}, false);
    // Each wait outlasts its step, 60 ms against 50 for growing and 100 against 70 for a cut of
    // one, so pieces are free again before the next change. The second round must then manage with
    // the pool the first one built.
    const auto growAndShrink = [&] {
        for (int n = 1; n <= 5; ++n) {
            body->setFillRectPath(line(0, n), false);
            ms(60);
        }
        for (int n = 4; n >= 1; --n) {
            body->setFillRectPath(line(0, n), false);
            ms(100);
        }
    };
    growAndShrink();
    const std::size_t pooled = body->getPool().size();
    growAndShrink();
    EXPECT_EQ(body->getPool().size(), pooled);
    body->setFillRectPath(line(0, 5), false);

    body->stopDrawAct(true);
    body->setFillRectPath(line(0, 2), false);
    // Still the six points of line(0, 5): a stopped body does not even store the new path.
    EXPECT_EQ(body->getPath().size(), 6u);
    // The pulse has to work on a stopped body; the scale is above 1 after 50 ms and back at
    // exactly 1 within the next 0.6 s.
    body->showWinEffect();
    frame(0.05f);
    EXPECT_GT(body->getScale(), 1.f);
    seconds(0.6f);
    EXPECT_FLOAT_EQ(body->getScale(), 1.f);

    // Resetting also lifts the stop, so the body accepts paths again, starting with an empty pool.
    body->resetView();
    EXPECT_FALSE(body->isStopped());
    EXPECT_TRUE(body->getPool().empty());
    EXPECT_TRUE(body->getPath().empty());
}

TEST_F(Body, ASkinRefreshRedrawsTheSameLengthInTheWornColour) {
    body->setFillRectPath({{0, 0}}, false);
    body->setFillRectPath(line(0, 2), false);
    ms(60);
    SkinUtils::getInstance()->changeSkin(9);
    // The path equals the stored one, so only the refresh flag asks for a redraw.
    body->setFillRectPath(line(0, 2), true);
    // Goes through the whole pool, hidden pieces included, so a piece shown later cannot bring
    // back the old colour.
    for (auto* p : body->getPool()) EXPECT_EQ(p->getColor(), qv::Color3B(54, 128, 197));
    EXPECT_EQ(body->getPiecesInUse().size(), 3u);
}

TEST_F(Body, TheStaticBodyNeverTakesAPieceARunningStepStillMoves) {
    body->setFillRectPath({{0, 0}}, false);
    body->setFillRectPath({{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}, {2, 3}}, false);
    ms(10);
    // The cut goes back round the corner at (0,3), so the static body shrinks from two runs to one
    // while steps are still moving their own pieces.
    body->setFillRectPath({{0, 0}, {0, 1}}, false);  // four cut, 180 ms
    // Twelve frames of 16 ms make 192 ms, enough to outlast the 180 ms cut.
    for (int f = 0; f < 12; ++f) {
        ms(16);
        if (!body->isAnimating()) break;  // once the steps end their pieces are free again
        const auto& inUse = body->getPiecesInUse();
        for (const auto& step : body->getSteps()) {
            // A piece held by both would be placed by the static body and by the step at once.
            EXPECT_EQ(std::count(inUse.begin(), inUse.end(), step.piece), 0) << "frame " << f;
            // The second piece of a step is optional, so it is checked only when there is one.
            if (step.extra) {
                EXPECT_EQ(std::count(inUse.begin(), inUse.end(), step.extra), 0) << "frame " << f;
            }
        }
    }
    EXPECT_FALSE(body->isAnimating());
    EXPECT_EQ(shown().size(), 3u);
}
