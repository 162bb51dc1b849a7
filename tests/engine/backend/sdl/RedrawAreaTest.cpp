// What the window draws again after a frame: the box around the commands that changed, in their
// old and new places; the whole frame when the lists do not line up or a change may reach past
// its box (a text, a clip).
#include "engine/backend/sdl/RedrawArea.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

DrawCommand quad(float x, float y, float w, float h, uint8_t alpha = 255) {
    DrawCommand c;
    c.kind = DrawKind::Rect;
    c.transform.tx = x;
    c.transform.ty = y;
    c.dest = Rect(0.f, 0.f, w, h);
    c.color = Color4B(10, 20, 30, alpha);
    return c;
}

DrawCommand text(const char* s) {
    DrawCommand c;
    c.kind = DrawKind::Text;
    c.dest = Rect(0.f, 0.f, 100.f, 40.f);
    c.text = s;
    c.fontSize = 20.f;
    return c;
}

}  // namespace

TEST(RedrawAreaTest, AMovedCommandGivesTheBoxAroundBothPlaces) {
    const DrawList before = {quad(0, 0, 750, 1334), quad(100, 200, 50, 50), text("Level 1")};
    DrawList after = before;
    after[1] = quad(120, 190, 50, 50);
    Rect area;
    ASSERT_TRUE(sdl::changedArea(sdl::markCommands(before), sdl::markCommands(after), area));
    EXPECT_FLOAT_EQ(area.minX(), 100.f);
    EXPECT_FLOAT_EQ(area.minY(), 190.f);
    EXPECT_FLOAT_EQ(area.maxX(), 170.f);
    EXPECT_FLOAT_EQ(area.maxY(), 250.f);

    after[1] = before[1];
    after[1].color.a = 128;  // faded in place
    ASSERT_TRUE(sdl::changedArea(sdl::markCommands(before), sdl::markCommands(after), area));
    EXPECT_FLOAT_EQ(area.size.width, 50.f);
    EXPECT_FLOAT_EQ(area.size.height, 50.f);

    ASSERT_TRUE(sdl::changedArea(sdl::markCommands(before), sdl::markCommands(before), area));
    EXPECT_FLOAT_EQ(area.size.width, 0.f) << "nothing changed";
}

TEST(RedrawAreaTest, TheWholeFrameWhenTheListsDoNotLineUpOrAChangeMayReachPastItsBox) {
    const DrawList before = {quad(0, 0, 750, 1334), text("12:00")};
    Rect area;
    DrawList longer = before;
    longer.push_back(quad(1, 1, 2, 2));
    EXPECT_FALSE(sdl::changedArea(sdl::markCommands(before), sdl::markCommands(longer), area));

    DrawList retexted = before;
    retexted[1] = text("12:01");
    EXPECT_FALSE(sdl::changedArea(sdl::markCommands(before), sdl::markCommands(retexted), area));

    DrawCommand clip;
    clip.kind = DrawKind::PushClip;
    clip.dest = Rect(0.f, 0.f, 10.f, 10.f);
    DrawList clipped = {clip, quad(0, 0, 5, 5)};
    DrawList reclipped = clipped;
    reclipped[0].dest = Rect(0.f, 0.f, 20.f, 20.f);
    EXPECT_FALSE(sdl::changedArea(sdl::markCommands(clipped), sdl::markCommands(reclipped), area));
}
