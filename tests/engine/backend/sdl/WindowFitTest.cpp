// Window sizes against the desktop: an asked size larger than the usable area shrinks keeping
// its shape (so it never opens off screen), one that fits is kept, and the smallest window keeps
// the shape too.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/backend/sdl/WindowFit.h"

using qv::sdl::WindowSize;

TEST(WindowFitTest, AnAskedSizeShrinksToTheUsableAreaKeepingItsShape) {
    struct Case {
        WindowSize wanted;
        int areaW, areaH;
        WindowSize fitted;
    };
    const int deco = qv::sdl::kDecorationAllowance;
    const Case cases[] = {
        {{750, 1334}, 1920, 1056, {567, 1008}},            // the design on a 1080p desktop with a panel
        {{1500, 2668}, 1920, 1080, {580, 1032}},           // twice the design: the height decides
        {{3000, 400}, 1280, 720, {1280, 171}},             // a wide frame: the width decides
        {{375, 667}, 1920, 1080, {375, 667}},              // fits: never enlarged
        {{750, 1334}, 750, 1334 + deco, {750, 1334}},      // exactly fits
        {{750, 1334}, 0, 0, {750, 1334}},                  // no usable area known: as asked
        {{750, 1334}, 800, deco, {750, 1334}},             // an area all decoration: as asked
        {{20000, 1}, 1000, 1000, {1000, 1}},               // never below one pixel
        {{0, -5}, 1000, 1000, {1, 1}},
    };
    for (const Case& c : cases) {
        const WindowSize got = qv::sdl::fitToArea(c.wanted, c.areaW, c.areaH);
        EXPECT_EQ(got, c.fitted) << c.wanted.width << " x " << c.wanted.height << " in " << c.areaW << " x " << c.areaH
                                 << " gave " << got.width << " x " << got.height;
        EXPECT_LE(got.width, std::max(c.areaW, c.wanted.width));
    }
}

TEST(WindowFitTest, TheSmallestWindowKeepsTheShapeAndIsNoLargerThanTheOpenedOne) {
    const int h = qv::sdl::kMinWindowHeight;
    EXPECT_EQ(qv::sdl::minimumWindowSize({750, 1334}), (WindowSize{202, h}));
    EXPECT_EQ(qv::sdl::minimumWindowSize({1334, 750}), (WindowSize{640, h}));
    EXPECT_EQ(qv::sdl::minimumWindowSize({200, 300}), (WindowSize{200, 300}));
    EXPECT_EQ(qv::sdl::minimumWindowSize({0, 0}), (WindowSize{1, 1}));
}
