// What the window draws again after a frame: a few boxes around the commands that changed, in
// their old and new places; the whole frame when the lists do not line up or a change may reach past
// its box (a text, a clip).
#include "engine/backend/sdl/RedrawArea.h"

#include <gtest/gtest.h>

#include <algorithm>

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
    std::vector<Rect> areas;
    ASSERT_TRUE(sdl::changedAreas(sdl::markCommands(before), sdl::markCommands(after), areas));
    ASSERT_EQ(areas.size(), 1u);
    Rect area = areas[0];
    EXPECT_FLOAT_EQ(area.minX(), 100.f);
    EXPECT_FLOAT_EQ(area.minY(), 190.f);
    EXPECT_FLOAT_EQ(area.maxX(), 170.f);
    EXPECT_FLOAT_EQ(area.maxY(), 250.f);

    after[1] = before[1];
    after[1].color.a = 128;  // faded in place
    ASSERT_TRUE(sdl::changedAreas(sdl::markCommands(before), sdl::markCommands(after), areas));
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_FLOAT_EQ(areas[0].size.width, 50.f);
    EXPECT_FLOAT_EQ(areas[0].size.height, 50.f);

    ASSERT_TRUE(sdl::changedAreas(sdl::markCommands(before), sdl::markCommands(before), areas));
    EXPECT_TRUE(areas.empty()) << "nothing changed";
}

// A tall board: the cat's tail moving near the bottom and a bar shrinking at the top are drawn
// again in two small boxes, not in the box around both, which is most of the screen.
TEST(RedrawAreaTest, ChangesFarApartStayInSeparateBoxes) {
    DrawList before = {quad(0, 0, 750, 1334), quad(20, 170, 140, 140), quad(165, 1119, 398, 30),
                       quad(586, 1040, 168, 168), quad(620, 1080, 100, 100)};
    DrawList after = before;
    after[1] = quad(18, 172, 144, 144);
    after[2] = quad(165, 1119, 355, 30);
    after[3] = quad(584, 1038, 172, 172);
    after[4].color.a = 200;
    std::vector<Rect> areas;
    ASSERT_TRUE(sdl::changedAreas(sdl::markCommands(before), sdl::markCommands(after), areas));
    ASSERT_EQ(areas.size(), 3u) << "the overlapping pair at the top right is one box";
    float covered = 0.f;
    for (const Rect& a : areas) covered += a.size.width * a.size.height;
    EXPECT_LT(covered, 0.1f * 750.f * 1334.f);

    // Many scattered changes still come as a bounded number of boxes covering all of them.
    for (int i = 0; i < 12; ++i) {
        before.push_back(quad(60.f * i, 100.f * i, 10, 10));
        after.push_back(quad(60.f * i + 2.f, 100.f * i, 10, 10));
    }
    ASSERT_TRUE(sdl::changedAreas(sdl::markCommands(before), sdl::markCommands(after), areas));
    EXPECT_LE(areas.size(), sdl::kMaxChangedAreas);
    for (int i = 0; i < 12; ++i) {
        const float x = 60.f * i + 6.f, y = 100.f * i + 5.f;
        EXPECT_TRUE(std::any_of(areas.begin(), areas.end(), [&](const Rect& a) {
            return a.minX() <= x && x <= a.maxX() && a.minY() <= y && y <= a.maxY();
        })) << "change " << i << " is drawn again";
    }
}

TEST(RedrawAreaTest, TheWholeFrameWhenTheListsDoNotLineUpOrAChangeMayReachPastItsBox) {
    const DrawList before = {quad(0, 0, 750, 1334), text("12:00")};
    std::vector<Rect> areas;
    DrawList longer = before;
    longer.push_back(quad(1, 1, 2, 2));
    EXPECT_FALSE(sdl::changedAreas(sdl::markCommands(before), sdl::markCommands(longer), areas));

    DrawList retexted = before;
    retexted[1] = text("12:01");
    EXPECT_FALSE(sdl::changedAreas(sdl::markCommands(before), sdl::markCommands(retexted), areas));

    DrawCommand clip;
    clip.kind = DrawKind::PushClip;
    clip.dest = Rect(0.f, 0.f, 10.f, 10.f);
    DrawList clipped = {clip, quad(0, 0, 5, 5)};
    DrawList reclipped = clipped;
    reclipped[0].dest = Rect(0.f, 0.f, 20.f, 20.f);
    EXPECT_FALSE(sdl::changedAreas(sdl::markCommands(clipped), sdl::markCommands(reclipped), areas));
}
