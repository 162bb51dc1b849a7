#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "game/play/BoardGeometry.h"

TEST(BoardGeometry, CellScaleFollowsTheGridAndStaysWithinItsLimits) {
    struct Case {
        float w, h;
        int maxX, maxY;
        float expected;
    };
    const Case cases[] = {
        {750, 1334, 4, 4, 0.92f},            // 690/707 is above the upper limit
        {750, 1334, 0, 0, 0.92f},            // one cell
        {750, 1334, 6, 3, 690.f / 993.f},    // seven columns: about 0.695
        {750, 1334, 3, 6, 690.f / 993.f},    // rows use the same available length
        {750, 1334, 7, 7, 0.68f},            // eight columns: the lower limit, wider than the screen
        {750, 1334, 40, 2, 0.68f},
        {750, 1200, 6, 0, 690.f / 993.f},    // portrait: the width decides
        {1334, 750, 6, 0, 690.f / 993.f},    // landscape: the height decides
        {600, 1334, 4, 0, 550.f / 707.f},     // (600 / 1.0714285 - 10) / 707
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(board::chooseCellScale({c.w, c.h}, c.maxX, c.maxY), c.expected, 1e-3f)
            << c.w << "x" << c.h << " grid " << c.maxX << "," << c.maxY;
    }
}

TEST(BoardGeometry, OriginCentresTheGridAboveTheScreenMiddle) {
    struct Case {
        qv::Vec2 visibleOrigin;
        int maxX, maxY;
        float s;
        qv::Vec2 expected;
    };
    const Case cases[] = {
        {{0, 0}, 4, 4, 0.92f, {375 - 263.12f, 36 + 667 - 263.12f}},  // odd counts: two pitches
        {{0, 0}, 3, 3, 1.f, {375 - 215.f, 703 - 215.f}},              // four: 2 x 143 - 71
        {{0, 0}, 0, 0, 0.92f, {375, 703}},                            // one cell in the middle
        {{0, 0}, 1, 2, 1.f, {375 - 72.f, 703 - 143.f}},
        {{10, 20}, 4, 4, 0.92f, {10 + 375 - 263.12f, 20 + 36 + 667 - 263.12f}},
    };
    for (const auto& c : cases) {
        const qv::Vec2 o = board::boardOrigin(c.visibleOrigin, {750, 1334}, c.s, c.maxX, c.maxY);
        EXPECT_NEAR(o.x, c.expected.x, 1e-3f) << c.maxX << "," << c.maxY;
        EXPECT_NEAR(o.y, c.expected.y, 1e-3f) << c.maxX << "," << c.maxY;
    }
}

TEST(BoardGeometry, LayoutStoresScaleAndOriginForTheMapping) {
    const float s = applyBoardLayout({0, 0}, {750, 1334}, 4, 4);
    EXPECT_FLOAT_EQ(s, 0.92f);
    EXPECT_FLOAT_EQ(GetCellScaleFactor(), 0.92f);
    EXPECT_NEAR(GetCellOrgCoord().x, 111.88f, 1e-3f);
    EXPECT_NEAR(GetCellOrgCoord().y, 439.88f, 1e-3f);
    const qv::Vec2 centre = MapLogicAxisToPixelPoint({2, 2});
    EXPECT_NEAR(centre.x, 375.f, 1e-3f);
    EXPECT_NEAR(centre.y, 703.f, 1e-3f);
    // Half and fractional points map linearly (the body is drawn between cells).
    const qv::Vec2 half = MapLogicAxisToPixelPoint({0.5f, -1.f});
    EXPECT_NEAR(half.x, 111.88f + 0.5f * 143 * 0.92f, 1e-3f);
    EXPECT_NEAR(half.y, 439.88f - 143 * 0.92f, 1e-3f);

    // The origin uses whatever scale is current when it is computed.
    SetCellScaleFactor(1.f);
    SetCellOrgCoord(3, 3, {0, 0}, {750, 1334});
    EXPECT_NEAR(GetCellOrgCoord().x, 160.f, 1e-3f);
    EXPECT_NEAR(MapLogicAxisToPixelPoint({1, 0}).x, 303.f, 1e-3f);
}

TEST(BoardGeometry, NoArgumentFormsUseTheDirectorsVisibleRect) {
    qv::Director* d = qv::Director::getInstance();
    d->setFrameSize(1080, 2400);  // a tall phone: the design is cut at the sides
    d->setDesignResolutionSize(750, 1334, qv::ResolutionPolicy::NoBorder);
    const qv::Vec2 vo = d->getVisibleOrigin();
    const qv::Size vs = d->getVisibleSize();
    ASSERT_GT(vo.x, 0.f);

    const float s = applyBoardLayout(3, 5);
    EXPECT_FLOAT_EQ(s, board::chooseCellScale(vs, 3, 5));
    const qv::Vec2 expected = board::boardOrigin(vo, vs, s, 3, 5);
    EXPECT_FLOAT_EQ(GetCellOrgCoord().x, expected.x);
    EXPECT_FLOAT_EQ(GetCellOrgCoord().y, expected.y);

    SetCellOrgCoord(0, 0);
    EXPECT_FLOAT_EQ(GetCellOrgCoord().y, vo.y + 36 + vs.height * 0.5f);
    qv::Director::purge();
}
