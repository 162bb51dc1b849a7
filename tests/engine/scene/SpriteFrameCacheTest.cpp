#include "engine/scene/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include "engine/ui/UiTestFixture.h"

using namespace qv;

class SpriteFrameCacheTest : public UiTest {};

TEST_F(SpriteFrameCacheTest, ParsesFramesAndResolvesThePictureBesideTheAtlas) {
    AtlasDesc d;
    ASSERT_TRUE(parseAtlas(R"({"texture": "drawline.png", "size": [256, 128],
        "frames": {"game/bg_01.png": [0, 0, 135, 135], "bad": [0, 0, -1, 5], "short": [1, 2, 3]}})",
                           "res/drawline.atlas.json", d));
    EXPECT_EQ(d.texture, "res/drawline.png");
    EXPECT_EQ(d.declaredSize, Size(256, 128));
    ASSERT_EQ(d.frames.size(), 1u);
    EXPECT_EQ(d.frames[0].first, "game/bg_01.png");
    EXPECT_TRUE(logged("frame \"bad\""));
    EXPECT_TRUE(logged("frame \"short\""));
}

TEST_F(SpriteFrameCacheTest, RejectsFilesThatAreNoAtlas) {
    const char* bad[] = {"", "{", "[]", R"({"texture": "a.png"})", R"({"frames": {}})",
                         R"({"texture": "", "frames": {}})", R"({"texture": 5, "frames": {}})"};
    for (const char* text : bad) {
        logs.clear();
        AtlasDesc d;
        EXPECT_FALSE(parseAtlas(text, "res/x.atlas.json", d)) << text;
        EXPECT_TRUE(logged("\"res/x.atlas.json\"")) << text;
    }
}

TEST_F(SpriteFrameCacheTest, PlistNamesFindOurJsonAndFramesOutsideThePictureAreDropped) {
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
    auto b = cache.getSpriteFrameOrPlaceholder("com/none.png", Size(10, 10));
    EXPECT_TRUE(a->texture->placeholder);
    EXPECT_EQ(a->rect.size, Size(64, 64));
    EXPECT_EQ(b->texture, a->texture);
    EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                            [](const std::string& l) { return l.find("com/none.png") != std::string::npos; }),
              1);
}
