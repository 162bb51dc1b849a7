// Renders small scenes with the software renderer and reads pixels back: colours, clipping,
// rotation direction, nine-slices, text, placeholders and the PNG file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/backend/sdl/DesktopWindow.h"
#include "engine/backend/sdl/PictureTextures.h"
#include "engine/core/EngineTestFixture.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextMeasure.h"
#include "engine/scene/TextureCache.h"
#include "engine/system/FileUtils.h"
#include "engine/ui/Layout.h"
#include "support/TempDir.h"

using namespace qv;

namespace {
constexpr Color4B kRed(255, 0, 0, 255);
constexpr Color4B kWhite(255, 255, 255, 255);
// Also the colour of bare background, so the tests compare with it to show that nothing was drawn
// at a point.
constexpr Color4B kBlack(0, 0, 0, 255);

// Compares channel by channel and leaves alpha out. The subtraction is done in signed int, so 0 -
// 255 gives -255 and its absolute value fails the check instead of wrapping round to a small
// number.
bool near(const Color4B& a, const Color4B& b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// Names the colour in failure messages. Alpha is missing here as well, since near() does not look
// at it.
std::string str(const Color4B& c) {
    return "rgb(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}
}  // namespace

// Each test starts with an empty scene, a design space of 750 x 1334 with y up, and a frame of 375
// x 667, so one pixel covers two design units. Tests build the scene first and then probe it by
// design point through at(), which renders on its first call only. LayerColor is placed by its
// lower left corner, Sprite and Label by their centre, and the sample points are worked out from
// that.
class OffscreenRenderTest : public EngineTest {
protected:
    // The order matters: the search path must point at the temporary directory before a test asks
    // for "halves.png" by its bare name, and the picture must be made before the final frame size
    // is set.
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(dir.ok());
        FileUtils::getInstance().setSearchPaths({dir.path()});
        // This leaves the frame at 64 x 32 and puts only the design size back, so the frame size
        // has to be set after it.
        makeHalvesPicture();
        // Half the design size, so every check also goes through the frame scale.
        director->setFrameSize(375, 667);
    }

    // "halves.png", 64 x 32: the left half red, the right half white. Drawn by the renderer
    // itself: a tiny design resolution and two colour layers.
    void makeHalvesPicture() {
        // Design and frame are both 64 x 32, which makes the scale exactly 1: the edge between the
        // two layers falls on the pixel border at x = 32 and no mixed column appears in the
        // picture.
        director->setDesignResolutionSize(64, 32, ResolutionPolicy::NoBorder);
        director->setFrameSize(64, 32);
        auto* left = LayerColor::create(kRed, 32, 32);
        auto* right = LayerColor::create(kWhite, 32, 32);
        right->setPosition(32, 0);
        scene->addChild(left);
        scene->addChild(right);
        // Must come before the children are removed, as the shot is taken of the scene as it
        // stands.
        ASSERT_TRUE(sdl::saveScreenshot(dir.file("halves.png")));
        // The tests share this scene object, so the two layers have to go or they would show up in
        // the lower left corner of each picture.
        scene->removeAllChildren();
        director->setDesignResolutionSize(750, 1334, ResolutionPolicy::NoBorder);
    }

    // Renders the scene and reads the pixel under a design point.
    Color4B at(float x, float y) {
        // One render serves all the samples of a test, which matters for countNear() with its
        // thousands of calls. A scene changed after the first sample is not seen until redraw() is
        // called.
        if (!rendered) {
            // EXPECT and not ASSERT, because a fatal assertion can only stand in a function that
            // returns void.
            EXPECT_TRUE(out.render());
            rendered = true;
        }
        // The conversion halves both values and turns y over: design (200, 350) becomes frame
        // (100, 667 - 175) = (100, 492). Design y = 0 would land on row 667, one past the last
        // row, so samples stay above it.
        const Vec2 p = director->convertDesignToFrame(Vec2(x, y));
        return out.pixelAt(static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y)));
    }
    // Call this after changing a scene that at() has already sampled; the next at() then renders
    // again.
    void redraw() { rendered = false; }

    // Pixels in a design rectangle whose colour is within tolerance of c.
    int countNear(const Rect& r, const Color4B& c, int tolerance = 60) {
        // Steps of two design units are one frame pixel at this scale, so each pixel is counted
        // once: a 240 x 240 box gives 120 x 120 = 14400 samples. The wide default tolerance lets
        // partly covered edge pixels of glyphs count too.
        int n = 0;
        for (float y = r.minY(); y < r.maxY(); y += 2.f)
            for (float x = r.minX(); x < r.maxX(); x += 2.f)
                if (near(at(x, y), c, tolerance)) ++n;
        return n;
    }

    qvtest::TempDir dir;
    // Must match the frame size set in SetUp(), since at() uses frame coordinates directly as
    // pixel coordinates.
    sdl::OffscreenRenderer out{375, 667};
    bool rendered = false;
};

TEST_F(OffscreenRenderTest, ColourLayersFillTheirRectangleAndBlendByOpacity) {
    ASSERT_TRUE(out.ok());
    auto* solid = LayerColor::create(Color4B(20, 200, 90, 255), 200, 100);
    solid->setPosition(100, 300);
    scene->addChild(solid);
    // White at alpha 128 over the black background gives 255 * 128 / 255 = 128 in each channel;
    // the check below allows 4 for rounding in the blend.
    auto* half = LayerColor::create(Color4B(255, 255, 255, 128), 200, 100);
    half->setPosition(100, 600);
    scene->addChild(half);

    EXPECT_TRUE(near(at(200, 350), Color4B(20, 200, 90, 255))) << str(at(200, 350));
    // The solid layer spans x 100-300 and y 300-400. This point and the next lie 10 units, or 5
    // pixels, outside its left and top edges, so a shifted layer or an upside-down y axis would
    // fail.
    EXPECT_TRUE(near(at(90, 350), kBlack)) << "left of the layer: " << str(at(90, 350));
    EXPECT_TRUE(near(at(200, 410), kBlack)) << "above the layer (y up): " << str(at(200, 410));
    EXPECT_TRUE(near(at(200, 650), Color4B(128, 128, 128, 255), 4)) << str(at(200, 650));
}

TEST_F(OffscreenRenderTest, ClippingLayoutCutsItsChildrenAndReleasesTheClipAfterwards) {
    auto* panel = ui::Layout::create();
    panel->setContentSize(Size(100, 100));
    panel->setPosition(Vec2(100, 100));
    panel->setClippingEnabled(true);
    scene->addChild(panel);
    auto* big = LayerColor::create(Color4B(0, 0, 255, 255), 300, 300);
    // Relative to the panel, so in the scene the layer spans 0-300 both ways while the panel keeps
    // only 100-200. The points (250, 150) and (150, 60) below are inside the layer and dark only
    // because of the clip.
    big->setPosition(-100, -100);
    panel->addChild(big);
    auto* after = LayerColor::create(Color4B(0, 255, 0, 255), 50, 50);
    after->setPosition(400, 100);  // drawn after the clipped panel, outside its rectangle
    scene->addChild(after);

    EXPECT_TRUE(near(at(150, 150), Color4B(0, 0, 255, 255))) << str(at(150, 150));
    EXPECT_TRUE(near(at(250, 150), kBlack)) << "child outside the clip: " << str(at(250, 150));
    EXPECT_TRUE(near(at(150, 60), kBlack)) << str(at(150, 60));
    // A clip left set after the panel would cut this layer away completely, as it lies wholly
    // outside the panel.
    EXPECT_TRUE(near(at(425, 125), Color4B(0, 255, 0, 255))) << "after the pop: " << str(at(425, 125));
}

TEST_F(OffscreenRenderTest, NestedClipThatMissesItsParentDrawsNothing) {
    auto* outer = ui::Layout::create();
    outer->setContentSize(Size(100, 100));
    outer->setPosition(Vec2(100, 100));
    outer->setClippingEnabled(true);
    scene->addChild(outer);
    auto* inner = ui::Layout::create();
    inner->setContentSize(Size(100, 100));
    inner->setPosition(Vec2(300, 0));  // no overlap with outer: an empty clip
    inner->setClippingEnabled(true);
    outer->addChild(inner);
    // Big enough to cover all three sample points: inner starts at (400, 100) in the scene, so the
    // fill spans x -600 to 1400 and y -900 to 1100. The points lie in outer only, in inner only
    // and in neither, so treating an empty clip as no clip, or using just one of the two, would
    // show yellow.
    auto* fill = LayerColor::create(Color4B(255, 255, 0, 255), 2000, 2000);
    fill->setPosition(-1000, -1000);
    inner->addChild(fill);

    EXPECT_TRUE(near(at(150, 150), kBlack)) << str(at(150, 150));
    EXPECT_TRUE(near(at(450, 150), kBlack)) << str(at(450, 150));
    EXPECT_TRUE(near(at(600, 900), kBlack)) << str(at(600, 900));
}

TEST_F(OffscreenRenderTest, SpriteShowsItsPictureTurnedClockwiseFlippedTintedAndGrey) {
    // Copies of "halves.png" at 3x (192 x 96 design units).
    auto place = [this](float x, float y) {
        // Each copy is centred on its position: at (200, 1200) it spans x 104-296, red up to 200
        // and white after it, which is why the tests sample 50 units to either side.
        auto* s = Sprite::create("halves.png");
        s->setScale(3.f);
        s->setPosition(x, y);
        scene->addChild(s);
        return s;
    };
    // Checked first because a picture that was not found would draw as a checker, and the colour
    // checks below would then say nothing about flips or turns.
    ASSERT_FALSE(place(200, 1200)->isPlaceholder());
    place(200, 800)->setRotation(90.f);  // clockwise: the left edge goes to the top
    place(550, 1200)->setFlippedX(true);
    place(550, 800)->setColor(Color3B(0, 255, 0));
    place(550, 400)->setGrayscale(true);
    place(200, 400)->setScale(-3.f, 3.f);  // a negative scale mirrors like a flip
    Sprite* both = place(200, 100);
    both->setScale(-3.f, 3.f);
    both->setFlippedX(true);  // and the two cancel out

    EXPECT_TRUE(near(at(150, 1200), kRed, 8)) << str(at(150, 1200));
    EXPECT_TRUE(near(at(250, 1200), kWhite, 8)) << str(at(250, 1200));

    EXPECT_TRUE(near(at(200, 850), kRed, 8)) << "turned, top: " << str(at(200, 850));
    EXPECT_TRUE(near(at(200, 750), kWhite, 8)) << "turned, bottom: " << str(at(200, 750));
    // Turned, the copy is 96 wide and spans x 152-248. Unturned it would reach x = 296 and light
    // this point.
    EXPECT_TRUE(near(at(260, 800), kBlack)) << "beside, out of the turned picture: " << str(at(260, 800));

    EXPECT_TRUE(near(at(500, 1200), kWhite, 8)) << "flipped: " << str(at(500, 1200));
    EXPECT_TRUE(near(at(600, 1200), kRed, 8)) << "flipped: " << str(at(600, 1200));

    // The tint multiplies channel by channel: red (255, 0, 0) times green (0, 255, 0) leaves
    // nothing, while white keeps the green.
    EXPECT_TRUE(near(at(500, 800), kBlack, 8)) << "red x green: " << str(at(500, 800));
    EXPECT_TRUE(near(at(600, 800), Color4B(0, 255, 0, 255), 8)) << "white x green: " << str(at(600, 800));

    EXPECT_TRUE(near(at(150, 400), kWhite, 8)) << "mirrored: " << str(at(150, 400));
    EXPECT_TRUE(near(at(250, 400), kRed, 8)) << "mirrored: " << str(at(250, 400));
    EXPECT_TRUE(near(at(150, 100), kRed, 8)) << "mirrored and flipped: " << str(at(150, 100));

    const Color4B g = at(500, 400);
    // Equal channels prove the colour is gone. The range admits the usual luma weight for red,
    // 0.299 * 255 = 76, and rules out both black and the untouched 255.
    EXPECT_TRUE(g.r == g.g && g.g == g.b && g.r > 60 && g.r < 90) << "grey of red: " << str(g);
    EXPECT_TRUE(near(at(600, 400), kWhite, 8)) << str(at(600, 400));
}

TEST_F(OffscreenRenderTest, AtlasFramesAreUploadedOnTheirOwnAndDrawTheirPixels) {
    {
        std::ofstream atlas(dir.file("halves.atlas.json"));
        atlas << R"({"texture": "halves.png", "size": [64, 32], "frames": {"left": [0, 0, 32, 32], "right": [32, 0, 32, 32]}})";
    }
    // There is no "halves.plist" in the directory: the name is accepted because the frames come
    // from "halves.atlas.json" beside it.
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("halves.plist"));
    auto place = [this](const char* frame, float x, float y) {
        auto* s = Sprite::createWithSpriteFrameName(frame);
        s->setScale(3.f);
        s->setPosition(x, y);
        scene->addChild(s);
        return s;
    };
    place("right", 200, 1200);
    place("left", 550, 1200)->setGrayscale(true);
    place("left", 200, 800)->setRotation(90.f);
    EXPECT_TRUE(near(at(200, 1200), kWhite, 8)) << str(at(200, 1200));
    // The frame is 32 * 3 = 96 wide and starts at x = 152, so this is the first pixel to its left.
    // Drawing the whole picture, or sampling over the frame's edge, would put red here.
    EXPECT_TRUE(near(at(150, 1200), kBlack, 8)) << "only the frame, not its neighbour: " << str(at(150, 1200));
    const Color4B g = at(550, 1200);
    EXPECT_TRUE(g.r == g.g && g.g == g.b && g.r > 60 && g.r < 90) << "grey of red: " << str(g);
    EXPECT_TRUE(near(at(200, 800), kRed, 8)) << "turned: " << str(at(200, 800));
    // The cache is one shared instance, so the frames are taken out again rather than left for
    // whichever test runs next.
    SpriteFrameCache::getInstance().removeSpriteFrames();
}

TEST_F(OffscreenRenderTest, PicturesPastTheBudgetGoOnceNoFrameDrawsThemNeverWhileDrawn) {
    // The target is never looked at; it exists because a software renderer needs a surface to be
    // created on.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(target, nullptr);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr);
    {
        // With a budget of 0 a single picture is already too much, so what stays is decided purely
        // by whether the frame just ended drew it. The inner block ends the cache before the
        // renderer, which owns the textures, is destroyed.
        sdl::PictureTextures pictures(renderer, 0);
        std::vector<SDL_Texture*> released;
        pictures.setOnRelease([&released](SDL_Texture* t) { released.push_back(t); });
        const auto halves = TextureCache::getInstance().addImage("halves.png");
        const Rect whole(0.f, 0.f, 64.f, 32.f);
        const sdl::PictureTexture first = pictures.get(halves.get(), false, whole);
        ASSERT_FALSE(first.checker);
        // Four bytes a pixel: 64 * 32 * 4 = 8192.
        EXPECT_EQ(pictures.bytes(), 64u * 32u * 4u);
        pictures.get(halves.get(), true, whole);  // the grey look: an entry of its own
        EXPECT_EQ(pictures.count(), 2u);
        pictures.endFrame();
        EXPECT_EQ(pictures.count(), 2u) << "drawn in the frame that ended";
        // Only the plain look is used in this second frame, so the grey entry of the same picture
        // is the one to go at its end.
        pictures.get(halves.get(), false, whole);
        pictures.endFrame();
        EXPECT_EQ(pictures.count(), 1u) << "the grey one was not drawn";
        EXPECT_EQ(released.size(), 1u);
        // A frame in which nothing was asked for: the last entry goes too, and the byte count must
        // return to exactly 0.
        pictures.endFrame();
        EXPECT_EQ(pictures.count(), 0u);
        EXPECT_EQ(pictures.bytes(), 0u);
        EXPECT_FALSE(pictures.get(halves.get(), false, whole).checker) << "read again when drawn again";
    }
    // The renderer goes before the surface it draws into.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

TEST_F(OffscreenRenderTest, ANewScreensPicturesArriveOnlyAfterWhatNoFrameDrawsHasGone) {
    // A second file with the same pixels, so the two pictures have equal size but count as
    // different ones.
    std::filesystem::copy_file(dir.file("halves.png"), dir.file("other.png"));
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(target, nullptr);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr);
    {
        constexpr size_t kOne = 64u * 32u * 4u;
        sdl::PictureTextures pictures(renderer, kOne);  // room for one picture
        int released = 0;
        pictures.setOnRelease([&released](SDL_Texture*) { ++released; });
        const auto first = TextureCache::getInstance().addImage("halves.png");
        const auto second = TextureCache::getInstance().addImage("other.png");
        const Rect whole(0.f, 0.f, 64.f, 32.f);
        // ask() only notes that the frame wants a picture, and load() reads what was noted.
        // Keeping them apart lets load() know everything the frame needs before it chooses what to
        // free.
        pictures.ask(first.get(), false, whole);
        pictures.load();
        pictures.endFrame();
        // The next screen shows only the other picture: the first goes before it is read.
        pictures.ask(second.get(), false, whole);
        // Reading the second picture with the first still held would take 16384 bytes against a
        // budget of 8192. The first was not asked for in this frame, so it is released here and
        // not at endFrame().
        pictures.load();
        EXPECT_EQ(released, 1) << "freed before the frame ends";
        EXPECT_EQ(pictures.count(), 1u);
        EXPECT_EQ(pictures.bytes(), kOne);
        EXPECT_FALSE(pictures.get(second.get(), false, whole).checker);
        pictures.endFrame();
        // A frame that shows both keeps both, over the budget, until one is no longer drawn.
        pictures.ask(first.get(), false, whole);
        pictures.ask(second.get(), false, whole);
        // Both were asked for in this frame, so neither may be freed and the cache goes to twice
        // its budget. Being drawn outranks the limit.
        pictures.load();
        EXPECT_EQ(pictures.count(), 2u);
        pictures.endFrame();
        EXPECT_EQ(pictures.count(), 2u);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

TEST_F(OffscreenRenderTest, TurnedCopiesKeepTheirMirrorAndAngle) {
    auto* mirrored = Sprite::create("halves.png");
    // White on top in the checks below pins the order, mirror first and turn second. The other way
    // round, the turn would bring red to the top and a left-right mirror would leave it there.
    mirrored->setScale(-3.f, 3.f);  // white on the left, red on the right
    mirrored->setRotation(90.f);    // then turned clockwise: the left edge goes to the top
    mirrored->setPosition(200, 800);
    scene->addChild(mirrored);
    auto* tilted = Sprite::create("halves.png");
    tilted->setScale(3.f);
    tilted->setRotation(45.f);  // red half up and to the left
    tilted->setPosition(550, 800);
    scene->addChild(tilted);
    EXPECT_TRUE(near(at(200, 850), kWhite, 8)) << str(at(200, 850));
    EXPECT_TRUE(near(at(200, 750), kRed, 8)) << str(at(200, 750));
    EXPECT_TRUE(near(at(510, 840), kRed, 8)) << str(at(510, 840));
    EXPECT_TRUE(near(at(590, 760), kWhite, 8)) << str(at(590, 760));
    // The point is 113 units from the centre along the picture's short axis, far past its half
    // height of 48, yet still inside the upright box around the turned picture. Filling that box
    // would fail here.
    EXPECT_TRUE(near(at(470, 720), kBlack)) << "outside the turned corners: " << str(at(470, 720));
}

TEST_F(OffscreenRenderTest, CachedPiecesDrawExactlyWhatTheDirectDrawingDid) {
    // Scaled, tinted, mirrored, faded, grey and clipped copies of "halves.png", and a nine-slice:
    // the second render on makes their pieces once and copies them.
    auto place = [this](Node* parent, float x, float y, float scale) {
        auto* s = Sprite::create("halves.png");
        s->setScale(scale);
        s->setPosition(x, y);
        parent->addChild(s);
        return s;
    };
    // The odd scales make the stretched sizes fall between pixels, where a cached piece and a
    // direct stretch are most likely to differ by rounding.
    place(scene, 200, 1200, 2.37f);
    place(scene, 550, 1200, 1.f)->setColor(Color3B(40, 200, 90));
    place(scene, 200, 950, 1.6f)->setFlippedX(true);
    place(scene, 550, 950, 2.2f)->setOpacity(120);
    place(scene, 200, 700, 1.3f)->setGrayscale(true);
    Sprite* mirrored = place(scene, 550, 700, 1.9f);
    mirrored->setScale(-1.9f, 1.4f);
    mirrored->setColor(Color3B(255, 120, 0));
    auto* clip = ui::Layout::create();
    clip->setContentSize(Size(150, 150));
    clip->setPosition(Vec2(100, 200));
    clip->setClippingEnabled(true);
    scene->addChild(clip);
    place(clip, 20, 40, 2.7f)->setColor(Color3B(90, 90, 255));
    auto* panel = NineSliceSprite::create("halves.png");
    panel->setContentSize(Size(260, 150));
    panel->setPosition(550, 300);
    panel->setColor(Color3B(255, 200, 200));
    scene->addChild(panel);

    // Renders by itself and does not set `rendered`, so the first at() at the end of the test
    // draws once more, by then from cached pieces.
    auto pixels = [this] {
        EXPECT_TRUE(out.render());
        std::vector<Color4B> all;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x) all.push_back(out.pixelAt(x, y));
        return all;
    };
    const auto direct = pixels();
    EXPECT_EQ(out.cachedPieces(), 0u) << "nothing is made on a first sight";
    pixels();
    // Seven single sprites give at least one piece each. The nine-slice adds to that, so the check
    // is a lower bound.
    EXPECT_GE(out.cachedPieces(), 7u);
    const auto cached = pixels();
    ASSERT_EQ(cached.size(), direct.size());
    // Inside the clip SDL's clipped stretch starts its samples where the clip cuts in, so the
    // direct drawing there is half a source pixel off; the piece keeps the whole stretch.
    const Vec2 c0 = director->convertDesignToFrame(Vec2(100, 350)), c1 = director->convertDesignToFrame(Vec2(250, 200));
    // The two corners become frame (50, 492) and (125, 567), y having turned over, so c0 is the
    // top left. One more pixel on each side covers the truncation to int.
    auto inClip = [&](int x, int y) {
        return x >= static_cast<int>(c0.x) - 1 && x <= static_cast<int>(c1.x) + 1 && y >= static_cast<int>(c0.y) - 1 &&
               y <= static_cast<int>(c1.y) + 1;
    };
    int differing = 0;
    for (size_t i = 0; i < direct.size(); ++i) {
        // Undoes the row-by-row order in which pixels() collected them: with a width of 375, index
        // 376 is x = 1, y = 1.
        const int x = static_cast<int>(i) % out.width(), y = static_cast<int>(i) / out.width();
        if (!inClip(x, y) && !near(direct[i], cached[i], 2)) ++differing;
    }
    EXPECT_EQ(differing, 0);
    // The clipped sprite is centred at (120, 240) in the scene and 172.8 wide, so it spans x
    // 33.6-206.4. This point is inside the sprite but left of the clip, which starts at 100.
    EXPECT_TRUE(near(at(90, 240), kBlack)) << "left of the clip: " << str(at(90, 240));
    EXPECT_TRUE(near(at(105, 240), Color4B(90, 0, 0, 255), 8)) << "red tinted blue: " << str(at(105, 240));
    EXPECT_TRUE(near(at(200, 240), Color4B(90, 90, 255, 255), 8)) << "white tinted blue: " << str(at(200, 240));
}

TEST_F(OffscreenRenderTest, AQuadThatChangesSizeEveryFrameIsNeverCached) {
    auto* s = Sprite::create("halves.png");
    s->setPosition(375, 667);
    scene->addChild(s);
    for (int i = 0; i < 30; ++i) {
        // Scales from 1.0 to 2.45. Each step widens the drawn sprite by 64 * 0.05 * 0.5 = 1.6
        // pixels, so no render repeats the size of the one before.
        s->setScale(1.f + 0.05f * static_cast<float>(i));  // a pop-in
        ASSERT_TRUE(out.render());
    }
    EXPECT_EQ(out.cachedPieces(), 0u);
    // The scale stays at its last value, so the same size now comes up again and a piece is worth
    // making. The count of exactly 1 shows that the 30 passing sizes left nothing behind.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(out.render());
    EXPECT_EQ(out.cachedPieces(), 1u) << "once it stands still";
}

TEST_F(OffscreenRenderTest, RotatedNineSliceStretchesToItsSizeTurnedClockwise) {
    auto* panel = NineSliceSprite::create("halves.png");
    panel->setContentSize(Size(300, 120));
    panel->setRotation(90.f);
    panel->setPosition(375, 667);
    scene->addChild(panel);
    // Now 120 wide and 300 high; the red left cap sits on top.
    EXPECT_TRUE(near(at(375, 667 + 140), kRed, 8)) << str(at(375, 667 + 140));
    EXPECT_TRUE(near(at(375, 667 - 140), kWhite, 8)) << str(at(375, 667 - 140));
    // Near the right edge, 50 of the 60 units from the centre. A panel that was turned but kept
    // narrow, or stretched along the wrong axis, would leave this dark.
    EXPECT_TRUE(near(at(375 + 50, 667 + 100), kRed, 8)) << str(at(375 + 50, 667 + 100));
    EXPECT_TRUE(near(at(375 + 70, 667), kBlack)) << "beyond the turned width: " << str(at(375 + 70, 667));
    EXPECT_TRUE(near(at(375, 667 + 160), kBlack)) << "beyond the turned height: " << str(at(375, 667 + 160));
}

TEST_F(OffscreenRenderTest, MissingPictureDrawsAsAMagentaChecker) {
    auto* missing = Sprite::create("no/such/picture.png");
    ASSERT_TRUE(missing->isPlaceholder());
    missing->setScale(4.f);  // 256 x 256
    missing->setPosition(375, 667);
    scene->addChild(missing);
    // Keeps 8 units inside the 256 x 256 picture, so no background is counted. Both colours must
    // appear, which tells a checker from a plain magenta fill.
    const Rect box(375 - 120, 667 - 120, 240, 240);
    EXPECT_GT(countNear(box, Color4B(255, 0, 255, 255), 10), 100);
    EXPECT_GT(countNear(box, Color4B(40, 0, 40, 255), 10), 100);
}

TEST_F(OffscreenRenderTest, LabelsDrawInsideTheirMeasuredBoxWithOutlineAndChineseFallback) {
    // Installed before any label exists, so the boxes measured below can come from the real font
    // and not from the approximation.
    ASSERT_TRUE(sdl::installFontTextMeasurer());
    const Size approx = approximateTextSize("Hello", 60.f);
    const Size real = measureText("Hello", "Arial", 60.f);
    EXPECT_GT(real.width, 60.f);
    EXPECT_NE(real.width, approx.width) << "the real measurer is in place";
    // Full-width characters from the CJK face are about one em each.
    EXPECT_NEAR(measureText("关卡", "Arial", 60.f).width, 120.f, 8.f);

    auto place = [this](const std::string& text, float y) {
        auto* l = Label::createWithSystemFont(text, "Arial", 60.f);
        l->setPosition(375, y);
        scene->addChild(l);
        return l;
    };
    auto box = [](Label* l) {
        const Size s = l->getContentSize();
        // The position is the label's centre, so half the size is taken off to get the lower left
        // corner for Rect.
        return Rect(l->getPosition().x - s.width / 2, l->getPosition().y - s.height / 2, s.width, s.height);
    };
    Label* plain = place("Hello", 1000);
    Label* outlined = place("Hello", 700);
    outlined->enableOutline(Color4B(255, 0, 0, 255), 4.f);
    Label* chinese = place("关卡", 400);
    chinese->setTextColor(Color4B(0, 255, 255, 255));

    const Rect inside = box(plain);
    EXPECT_GT(countNear(inside, kWhite), 50);
    // Nothing lit beyond a few units around the box.
    EXPECT_EQ(countNear(Rect(inside.minX() - 40, inside.minY(), 36, inside.size.height), kWhite, 120), 0);
    EXPECT_EQ(countNear(Rect(inside.maxX() + 4, inside.minY(), 36, inside.size.height), kWhite, 120), 0);

    EXPECT_GT(countNear(box(outlined), kRed, 60), 30);
    // White must survive as well: an outline drawn over the letters, or spreading into them, would
    // leave only red.
    EXPECT_GT(countNear(box(outlined), kWhite, 60), 10);

    EXPECT_GT(countNear(box(chinese), Color4B(0, 255, 255, 255)), 50);
}

TEST_F(OffscreenRenderTest, ScreenshotIsAPngOfTheFrameSize) {
    auto* layer = LayerColor::create(Color4B(10, 20, 30, 255), 750, 1334);
    scene->addChild(layer);
    const std::string path = dir.file("shot.png");
    ASSERT_TRUE(sdl::saveScreenshot(path));
    std::string bytes;
    ASSERT_TRUE(FileUtils::getInstance().readFile(path, bytes));
    int w = 0, h = 0;
    ASSERT_TRUE(readPngSize(bytes, w, h));
    EXPECT_EQ(w, 375);
    EXPECT_EQ(h, 667);

    // The given size replaces the frame size: 0.4 of 375 x 667 is 150 x 266.8, rounded to 267.
    ASSERT_TRUE(sdl::saveScreenshot(dir.file("small.png"), 150, 267));
    ASSERT_TRUE(FileUtils::getInstance().readFile(dir.file("small.png"), bytes));
    ASSERT_TRUE(readPngSize(bytes, w, h));
    EXPECT_EQ(w, 150);
    EXPECT_EQ(h, 267);
    // The shot is a picture the engine can load again: it shows the layer's colour.
    scene->removeAllChildren();
    // Makes sure the sample below is taken from the new scene, whatever was sampled before.
    redraw();
    auto* again = Sprite::create("small.png");
    again->setPosition(375, 667);
    scene->addChild(again);
    // PNG loses nothing, so the colour has to come back almost exactly after being drawn, saved,
    // read and drawn again.
    EXPECT_TRUE(near(at(375, 667), Color4B(10, 20, 30, 255), 2)) << str(at(375, 667));

    // The folders in this path do not exist and are not created: the call must return false and
    // log a line.
    EXPECT_FALSE(sdl::saveScreenshot(dir.file("no/such/dir/shot.png")));
    EXPECT_TRUE(logged("cannot write"));
}

TEST_F(OffscreenRenderTest, WildTransformsAndSizesAreDroppedWithoutHarm) {
    auto* huge = Sprite::create("halves.png");
    // Converting a float that is out of int range, or NaN, to int is undefined in C++. The four
    // nodes here bring such values in by scale, position, rotation and font size, so they must be
    // dropped before they become pixel coordinates.
    huge->setScale(1e30f);
    huge->setPosition(375, 667);
    scene->addChild(huge);
    auto* lost = Sprite::create("halves.png");
    lost->setPosition(std::nanf(""), 100.f);
    scene->addChild(lost);
    auto* turned = LayerColor::create(Color4B(255, 255, 0, 255), 100, 100);
    // The sine and cosine of infinity are NaN, so every corner of this layer becomes NaN although
    // its position and size are ordinary.
    turned->setRotation(std::numeric_limits<float>::infinity());
    scene->addChild(turned);
    auto* giant = Label::createWithSystemFont("big", "Arial", 1e9f);
    giant->enableOutline(Color4B(0, 0, 0, 255), 1e9f);
    giant->setPosition(375, 667);
    scene->addChild(giant);
    // Added last, so it is drawn after all the wild ones: finding its colour shows that the render
    // succeeded and went on past them.
    auto* fine = LayerColor::create(Color4B(0, 200, 200, 255), 100, 100);
    fine->setPosition(50, 50);
    scene->addChild(fine);

    EXPECT_TRUE(near(at(100, 100), Color4B(0, 200, 200, 255))) << str(at(100, 100));
}

TEST_F(OffscreenRenderTest, NineSlicePiecesMeetWithoutSeams) {
    // Middle-third caps of a 64 x 32 picture fall between pixels, and so does the position.
    auto* panel = NineSliceSprite::create("halves.png");
    // A third of 64 is 21.33, and the panel's left edge is at 375.3 - 110.5 = 264.8, or 132.4 in
    // pixels. Rounding each piece on its own from such values could leave an empty column between
    // two neighbours.
    panel->setContentSize(Size(221, 91));
    panel->setPosition(375.3f, 667.7f);
    scene->addChild(panel);
    ASSERT_TRUE(out.render());
    // The panel reaches 110.5 and 45.5 units from its centre, so the scan starts and ends 2.5
    // units inside. A partly covered border pixel is thus not taken for a gap.
    const Vec2 lo = director->convertDesignToFrame(Vec2(375.3f - 108, 667.7f - 43));
    const Vec2 hi = director->convertDesignToFrame(Vec2(375.3f + 108, 667.7f + 43));
    const int cx = static_cast<int>(director->convertDesignToFrame(Vec2(375.3f, 0)).x);
    const int cy = static_cast<int>(director->convertDesignToFrame(Vec2(0, 667.7f)).y);
    // Goes pixel by pixel on the frame, since a gap may be just one pixel wide. The picture holds
    // only red and white, so a dark pixel can only be background showing through.
    for (int x = static_cast<int>(lo.x); x <= static_cast<int>(hi.x); ++x)
        EXPECT_FALSE(near(out.pixelAt(x, cy), kBlack, 20)) << "gap in the row at x=" << x;
    // Starts from hi, because y is turned over on the frame: the upper design edge has the smaller
    // row number.
    for (int y = static_cast<int>(hi.y); y <= static_cast<int>(lo.y); ++y)
        EXPECT_FALSE(near(out.pixelAt(cx, y), kBlack, 20)) << "gap in the column at y=" << y;
}
