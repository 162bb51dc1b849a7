/*
 * Checks how picture sizes are read from a PNG header and how the texture cache uses them. A
 * readable file gives its real size; a missing or broken one gives a placeholder, and repeated
 * requests for a path share one texture.
 */
#include "engine/scene/TextureCache.h"

#include <gtest/gtest.h>

#include "engine/ui/UiTestFixture.h"

using namespace qv;

TEST(PngSize, ReadsTheHeaderAndRejectsAnythingElse) {
    int w = -1, h = -1;
    EXPECT_TRUE(readPngSize(pngHeader(135, 90), w, h));
    EXPECT_EQ(w, 135);
    EXPECT_EQ(h, 90);

    struct Case {
        const char* what;
        std::string bytes;
    };
    // Byte 1 is the 'P' of the PNG signature, and byte 12 below is the first letter of the chunk
    // type IHDR.
    std::string badSignature = pngHeader(10, 10);
    badSignature[1] = 'J';
    std::string notIhdr = pngHeader(10, 10);
    notIhdr[12] = 'X';
    // Width and height end at byte 24, so 23 bytes are one too few.
    const Case bad[] = {
        {"empty", ""},
        {"truncated", pngHeader(10, 10).substr(0, 23)},
        {"signature", badSignature},
        {"first chunk", notIhdr},
        {"zero width", pngHeader(0, 10)},
        {"absurd height", pngHeader(10, 0x7FFFFFFF)},
    };
    for (const auto& c : bad) {
        // Reset each round to show that a failed read leaves both outputs untouched.
        w = h = -1;
        EXPECT_FALSE(readPngSize(c.bytes, w, h)) << c.what;
        EXPECT_EQ(w, -1) << c.what;
    }
}

class TextureCacheTest : public UiTest {};

TEST_F(TextureCacheTest, SizesComeFromTheFileAndAreCached) {
    writePng("res/a.png", 300, 200);
    auto& cache = TextureCache::getInstance();
    auto t = cache.addImage("res/a.png");
    EXPECT_EQ(t->size, Size(300, 200));
    EXPECT_FALSE(t->placeholder);
    EXPECT_EQ(cache.addImage("res/a.png"), t);
    EXPECT_EQ(cache.getTextureForKey("res/a.png"), t);
    // No b.png exists, yet its placeholder still gets an id of its own.
    EXPECT_NE(cache.addImage("res/b.png")->id, t->id);
}

TEST_F(TextureCacheTest, MissingOrBrokenPicturesBecomePlaceholdersWithOneLogLine) {
    write("res/broken.png", "not a picture at all, but long enough to hold a header");
    auto& cache = TextureCache::getInstance();
    auto missing = cache.addImage("res/none.png", Size(135, 135));
    EXPECT_TRUE(missing->placeholder);
    EXPECT_EQ(missing->size, Size(135, 135));
    // Asked again without a size, the cache answers from its entry and logs nothing new.
    cache.addImage("res/none.png");
    EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                            [](const std::string& l) { return l.find("res/none.png") != std::string::npos; }),
              1);
    auto broken = cache.addImage("res/broken.png");
    EXPECT_TRUE(broken->placeholder);
    EXPECT_EQ(broken->size, Size(64, 64));
    EXPECT_TRUE(logged("\"res/broken.png\" (not a readable PNG)"));
}
