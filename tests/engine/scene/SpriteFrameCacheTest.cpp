/*
 * Follows an atlas from JSON text to something drawable: the text is parsed into an AtlasDesc, the
 * cache loads it from a file and ties its frames to a picture, and sprites, widgets and
 * nine-slices take their size from a frame. Rejected input is mostly checked both by the result
 * and by the log line it leaves. The cache is a singleton, so a test writes its files first, then
 * adds the atlas, and then asks for frames by name.
 */
#include "engine/scene/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include "engine/scene/DrawList.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/UiTestFixture.h"

using namespace qv;

class SpriteFrameCacheTest : public UiTest {};

TEST_F(SpriteFrameCacheTest, ParsesFramesAndResolvesThePictureBesideTheAtlas) {
    AtlasDesc d;
    ASSERT_TRUE(parseAtlas(R"({"texture": "drawline.png", "size": [256, 128],
        "frames": {"game/bg_01.png": [0, 0, 135, 135], "bad": [0, 0, -1, 5], "short": [1, 2, 3]}})",
                           "res/drawline.atlas.json", d));
    // The picture name is relative to the folder of the atlas, so "drawline.png" inside
    // "res/drawline.atlas.json" becomes "res/drawline.png".
    EXPECT_EQ(d.texture, "res/drawline.png");
    EXPECT_EQ(d.declaredSize, Size(256, 128));
    // A faulty entry does not fail the parse: "bad" has width -1 and "short" has three numbers
    // instead of four, so both are logged and skipped, and one frame is left.
    ASSERT_EQ(d.frames.size(), 1u);
    EXPECT_EQ(d.frames[0].first, "game/bg_01.png");
    EXPECT_TRUE(logged("frame \"bad\""));
    EXPECT_TRUE(logged("frame \"short\""));
}

TEST_F(SpriteFrameCacheTest, RejectsFilesThatAreNoAtlas) {
    // In order: no text, an unclosed object, an array at the top, no frames, no texture, an empty
    // texture name, and a texture that is not a string.
    const char* bad[] = {"", "{", "[]", R"({"texture": "a.png"})", R"({"frames": {}})",
                         R"({"texture": "", "frames": {}})", R"({"texture": 5, "frames": {}})"};
    for (const char* text : bad) {
        // Without this, the message from an earlier text would satisfy the check below.
        logs.clear();
        AtlasDesc d;
        EXPECT_FALSE(parseAtlas(text, "res/x.atlas.json", d)) << text;
        EXPECT_TRUE(logged("\"res/x.atlas.json\"")) << text;
    }
}

TEST_F(SpriteFrameCacheTest, PlistNamesFindOurJsonAndFramesOutsideThePictureAreDropped) {
    // The second frame starts at x = 100 and is 150 wide, so it ends at 250, past the 200 pixels
    // of this picture.
    writePng("res/drawline.png", 200, 200);
    write("res/drawline.atlas.json", R"({"texture": "drawline.png",
        "frames": {"game/bg_01.png": [0, 0, 135, 135], "game/too_far.png": [100, 100, 150, 10]}})");
    auto& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("res/drawline.plist"));
    EXPECT_TRUE(cache.isSpriteFramesWithFileLoaded("res/drawline.plist"));
    auto f = cache.getSpriteFrameByName("game/bg_01.png");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->rect, Rect(0, 0, 135, 135));
    EXPECT_EQ(f->texture->path, "res/drawline.png");
    EXPECT_FALSE(cache.getSpriteFrameByName("game/too_far.png"));
    EXPECT_TRUE(logged("\"game/too_far.png\" reaches outside"));

    // The JSON may also sit under the very name the game passes.
    writePng("res/match.png", 64, 64);
    write("res/match.plist", R"({"texture": "match.png", "frames": {"m/a.png": [0, 0, 10, 10]}})");
    EXPECT_TRUE(cache.addSpriteFramesWithFile("res/match.plist"));
    EXPECT_TRUE(cache.getSpriteFrameByName("m/a.png"));

    EXPECT_FALSE(cache.addSpriteFramesWithFile("res/none.plist"));
    EXPECT_TRUE(logged("atlas \"res/none.plist\" not found (looked for \"res/none.atlas.json\")"));
}

TEST_F(SpriteFrameCacheTest, AMissingAtlasPictureKeepsItsFramesOnAPlaceholder) {
    // No a.png is written, so the picture's size has to come from the frames: 100 + 50 across and
    // 0 + 40 down give 150 x 40.
    write("res/a.atlas.json", R"({"texture": "a.png", "frames": {"x.png": [100, 0, 50, 40]}})");
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("res/a.plist"));
    auto f = SpriteFrameCache::getInstance().getSpriteFrameByName("x.png");
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->texture->placeholder);
    EXPECT_EQ(f->texture->size, Size(150, 40));  // just large enough for every frame
}

TEST_F(SpriteFrameCacheTest, UnknownFramesGiveAPlaceholderAndOneLogLine) {
    auto& cache = SpriteFrameCache::getInstance();
    auto a = cache.getSpriteFrameOrPlaceholder("com/none.png");
    // The first request settles the placeholder: this one asks for 10 x 10 but gets the same 64 x
    // 64 texture, and nothing more is logged.
    auto b = cache.getSpriteFrameOrPlaceholder("com/none.png", Size(10, 10));
    EXPECT_TRUE(a->texture->placeholder);
    EXPECT_EQ(a->rect.size, Size(64, 64));
    EXPECT_EQ(b->texture, a->texture);
    EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                            [](const std::string& l) { return l.find("com/none.png") != std::string::npos; }),
              1);
}

// Art made for the size it is drawn at: a frame of 60 x 30 pixels that lays out at 120 x 60.
TEST_F(SpriteFrameCacheTest, AFrameWithFewerPixelsLaysOutAtItsDesignSize) {
    writePng("res/half.png", 64, 64);
    write("res/half.atlas.json", R"({"texture": "half.png", "frames": {"h.png": [0, 0, 60, 30], "one.png": [0, 32, 8, 8]},
        "sizes": {"h.png": [120, 60], "bad.png": [0, 5], "one.png": "x"}})");
    auto& cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("res/half.plist"));
    // A size with a zero side is refused with a log line, and "one.png", whose size is not a pair
    // of numbers, falls back to its 8 x 8 pixels.
    EXPECT_TRUE(logged("size of \"bad.png\""));
    EXPECT_EQ(cache.getSpriteFrameByName("one.png")->getOriginalSize(), Size(8, 8)) << "a bad size is ignored";
    const auto frame = cache.getSpriteFrameByName("h.png");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->rect, Rect(0, 0, 60, 30));
    EXPECT_EQ(frame->getOriginalSize(), Size(120, 60));

    Sprite* sprite = Sprite::createWithSpriteFrameName("h.png");
    EXPECT_EQ(sprite->getContentSize(), Size(120, 60));
    // The rectangle is in pixels, and the frame has 120 / 60 = 2 units per pixel, so 30 x 30
    // pixels lay out at 60 x 60.
    sprite->setTextureRect(Rect(0, 0, 30, 30));
    EXPECT_EQ(sprite->getContentSize(), Size(60, 60)) << "a part keeps the frame's density";
    auto* image = ui::ImageView::create("h.png", ui::TextureResType::Plist);
    EXPECT_EQ(image->getContentSize(), Size(120, 60));
    auto* button = ui::Button::create("h.png", "", "", ui::TextureResType::Plist);
    EXPECT_EQ(button->getContentSize(), Size(120, 60));

    // Nine slices: the source is in pixels, the caps keep their design size.
    NineSliceSprite* panel = NineSliceSprite::createWithSpriteFrameName("h.png", Rect(10, 10, 40, 10));
    EXPECT_EQ(panel->getContentSize(), Size(120, 60));
    panel->setScale9Enabled(true);
    panel->setContentSize(Size(300, 100));
    DrawList list;
    DrawContext ctx(list);
    panel->draw(ctx, Affine::identity());
    ASSERT_EQ(list.size(), 9u);
    // The insets leave 10 pixels on each side of the 60 x 30 frame, drawn as 20 units. Source y
    // runs down while dest y runs up, so the top row sits at 100 - 20 = 80 and the last piece
    // starts at x = 300 - 20 = 280, y = 0.
    EXPECT_EQ(list[0].source, Rect(0, 0, 10, 10));
    EXPECT_EQ(list[0].dest, Rect(0, 80, 20, 20)) << "top-left corner: 10 pixels, 20 units";
    EXPECT_EQ(list[8].source, Rect(50, 20, 10, 10));
    EXPECT_EQ(list[8].dest, Rect(280, 0, 20, 20));
}
