// A frame fitted whole into a resized window's drawable: centred on whole pixels, the same scale
// both ways, and the mapping back and forth exact.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/backend/common/Letterbox.h"

using namespace qv;

TEST(LetterboxTest, FrameFitsWholeAndCentredInTheDrawable) {
    struct Case {
        Size frame, output;
        Rect area;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {Size(375, 667), Size(375, 667), Rect(0, 0, 375, 667)},       // as opened
        {Size(375, 667), Size(600, 800), Rect(75, 0, 450, 800)},      // taller and wider: bars at the sides
        {Size(375, 667), Size(1000, 667), Rect(312, 0, 375, 667)},    // only wider: odd spare pixel on the right
        {Size(375, 667), Size(375, 1000), Rect(0, 166, 375, 667)},    // only taller: bars above and below
        {Size(375, 667), Size(200, 200), Rect(44, 0, 112, 200)},      // smaller than the frame
        {Size(750, 1334), Size(1200, 1600), Rect(150, 0, 900, 1600)}, // high density
        {Size(375, 667), Size(0, 0), Rect(0, 0, 375, 667)},           // minimised: identity
        {Size(375, 667), Size(nan, 500), Rect(0, 0, 375, 667)},
        {Size(0, 0), Size(600, 800), Rect(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        const backend::Letterbox box = backend::fitLetterbox(c.frame, c.output);
        SCOPED_TRACE(testing::Message() << c.frame.width << "x" << c.frame.height << " in " << c.output.width << "x"
                                        << c.output.height);
        EXPECT_EQ(box.area, c.area);
        EXPECT_TRUE(std::isfinite(box.scaleX) && box.scaleX > 0.f);
        EXPECT_TRUE(std::isfinite(box.scaleY) && box.scaleY > 0.f);
        if (c.frame.width > 0.f) {
            EXPECT_NEAR(box.scaleX, box.scaleY, 0.01f);
            // The frame's corners are the area's; pixels go there and back unchanged.
            const Vec2 far = box.toOutput(Vec2(c.frame.width, c.frame.height));
            EXPECT_FLOAT_EQ(far.x, c.area.maxX());
            EXPECT_FLOAT_EQ(far.y, c.area.maxY());
            const Vec2 p(123.f, 45.f);
            const Vec2 back = box.toFrame(box.toOutput(p));
            EXPECT_NEAR(back.x, p.x, 1e-3f);
            EXPECT_NEAR(back.y, p.y, 1e-3f);
            const Vec2 viaAffine = box.frameToOutput().apply(p);
            EXPECT_FLOAT_EQ(viaAffine.x, box.toOutput(p).x);
            EXPECT_FLOAT_EQ(viaAffine.y, box.toOutput(p).y);
        }
    }
}
