// Skeletal-animation data, displays and their events, advanced only by the frame loop.
#include "engine/skeleton/SkeletonFactory.h"

#include <gtest/gtest.h>

#include "engine/ui/UiTestFixture.h"

using namespace qv;

namespace {
// At 10 frames per second a step of 0.1 s is exactly one frame, which the frame counts in the
// tests rely on. "idle" gives no play count and has a second key at frame 5; "twice" brings its
// own count of 2.
const char* const kSke = R"({"name": "cat", "fps": 10, "armatures": [
  {"name": "Armature", "animations": [
    {"name": "idle", "frames": 10, "keys": [
      {"frame": 0, "show": [{"picture": "head", "x": 0, "y": 10}]},
      {"frame": 5, "show": [{"picture": "head2", "x": 5, "y": 0, "rotation": 90, "opacity": 128}]}]},
    {"name": "twice", "frames": 10, "playCount": 2, "keys": [{"frame": 0, "show": [{"picture": "head"}]}]}]},
  {"name": "Armature1", "animations": []}]})";
// Carries the same name as the skeleton data, "cat", which ties the pictures to the armatures that
// show them.
const char* const kTex = R"({"name": "cat", "image": "cat_tex.png",
  "pictures": {"head": [0, 0, 40, 20], "head2": [40, 0, 40, 20]}})";
}  // namespace

class SkeletonTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        writePng("dragon/cat_tex.png", 128, 64);
        write("dragon/cat_ske.json", kSke);
        write("dragon/cat_tex.json", kTex);
        auto& f = SkeletonFactory::getInstance();
        ASSERT_TRUE(f.loadSkeletonData("dragon/cat_ske.json"));
        ASSERT_TRUE(f.loadTextureAtlasData("dragon/cat_tex.json"));
    }
    // Builds the display, puts it in the scene so that the frame loop advances it, and records its
    // events as text such as "loop idle".
    SkeletonNode* display() {
        SkeletonNode* n = SkeletonFactory::getInstance().buildArmatureDisplay("Armature", "cat");
        n->setEventListener([this](const SkeletonEvent& e) {
            // Indexed by the value of the event type, so the order must follow the enumerators.
            static const char* const names[] = {"start", "loop", "complete"};
            events.push_back(std::string(names[static_cast<int>(e.type)]) + " " + e.animation);
        });
        scene->addChild(n);
        return n;
    }
};

TEST_F(SkeletonTest, BuildsDisplaysByArmatureAndDataName) {
    auto& f = SkeletonFactory::getInstance();
    SkeletonNode* n = f.buildArmatureDisplay("Armature", "cat");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->getDataName(), "cat");
    EXPECT_EQ(n->getAnimationNames(), (std::vector<std::string>{"idle", "twice"}));
    // An empty data name finds the armature in whichever loaded set has it.
    EXPECT_NE(f.buildArmatureDisplay("Armature1", ""), nullptr);  // any data set
    EXPECT_EQ(f.buildArmatureDisplay("Nope", "cat"), nullptr);
    EXPECT_TRUE(logged("no armature \"Nope\" in data set \"cat\""));
    EXPECT_EQ(f.buildArmatureDisplay("Armature", "dog"), nullptr);
    EXPECT_TRUE(logged("(the data set is not loaded)"));
    EXPECT_FALSE(f.loadSkeletonData("dragon/none_ske.json"));
    EXPECT_TRUE(logged("dragon/none_ske.json"));
}

TEST_F(SkeletonTest, MalformedFilesAreRefusedAndBadEntriesSkipped) {
    const char* badSke[] = {"", "[1]", R"({"armatures": []})", R"({"name": "x", "armatures": {}})"};
    for (const char* text : badSke) {
        SkeletonData d;
        EXPECT_FALSE(parseSkeletonData(text, "x_ske.json", d)) << text;
    }
    const char* badTex[] = {"{", R"({"name": "x", "pictures": {}})", R"({"name": "x", "image": "a.png"})"};
    for (const char* text : badTex) {
        SkeletonAtlas a;
        EXPECT_FALSE(parseSkeletonAtlas(text, "x_tex.json", a)) << text;
    }
    SkeletonData d;
    // The animation without a frame count is dropped. In the other one, key 1 goes back behind key
    // 2 and key 9 lies past the 4 frames, so just the first key remains.
    ASSERT_TRUE(parseSkeletonData(R"({"name": "x", "armatures": [{"name": "A", "animations": [
        {"name": "no frames"}, {"name": "a", "frames": 4, "keys": [{"frame": 2}, {"frame": 1}, {"frame": 9}]}]}]})",
                                  "x_ske.json", d));
    ASSERT_EQ(d.armatures[0].animations.size(), 1u);
    EXPECT_EQ(d.armatures[0].animations[0].keys.size(), 1u);
    // The rate used when the file gives no "fps".
    EXPECT_EQ(d.frameRate, 24.f);
    SkeletonAtlas a;
    // "bad" has a width of 0 and is skipped. The image name is resolved against the directory of
    // the atlas file.
    ASSERT_TRUE(parseSkeletonAtlas(R"({"name": "x", "image": "x.png", "pictures": {"ok": [0, 0, 1, 1], "bad": [0, 0, 0, 1]}})",
                                   "dragon/x_tex.json", a));
    EXPECT_EQ(a.image, "dragon/x.png");
    EXPECT_EQ(a.regions.size(), 1u);
}

TEST_F(SkeletonTest, PlayCountsEndInACompletionOnTheLastFrame) {
    SkeletonNode* n = display();
    ASSERT_TRUE(n->play("idle", 2));
    EXPECT_TRUE(events.empty());  // events come from the frame loop, never from play()
    // Ten steps are one full pass of "idle". The start is reported by the loop too, and the end of
    // the first of two passes counts as a loop.
    frames(10, 0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"start idle", "loop idle"}));
    // The last pass ends with a completion in place of a loop event.
    frames(10, 0.1f);
    EXPECT_EQ(events.back(), "complete idle");
    EXPECT_TRUE(n->isCompleted());
    EXPECT_FALSE(n->isPlaying());
    // Frames run from 0 to 9, and a finished display rests on the last one instead of wrapping to
    // 0.
    EXPECT_EQ(n->getCurrentFrame(), 9);
    frames(10, 0.1f);
    EXPECT_EQ(events.size(), 3u);

    // The data's own play count applies when none is given.
    events.clear();
    n->play("twice");
    // Two passes take 20 steps; the five extra ones show that nothing follows the completion.
    frames(25, 0.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"start twice", "loop twice", "complete twice"}));
}

TEST_F(SkeletonTest, LoopsForEverFromAnyFrameAndStopsWhereTold) {
    SkeletonNode* n = display();
    // A play count of 0 means without end. Starting at 5, four steps reach frame 9.
    n->gotoAndPlayByFrame("idle", 5, 0);
    frames(4, 0.1f);
    EXPECT_EQ(n->getCurrentFrame(), 9);
    frames(50, 0.1f);
    // 5 + 4 + 50 = 59 frames have been counted from the start of the first pass, so the wrap at 10
    // was crossed five times.
    EXPECT_EQ(std::count(events.begin(), events.end(), "loop idle"), 5);
    EXPECT_TRUE(n->isPlaying());

    n->gotoAndStopByFrame("idle", 3);
    frames(10, 0.1f);
    EXPECT_EQ(n->getCurrentFrame(), 3);
    n->gotoAndPlayByFrame("idle", 7, 1);
    // From frame 7 of 10, three steps reach the end of the single pass.
    frames(3, 0.1f);
    EXPECT_EQ(events.back(), "complete idle");

    // A stalled frame does not flood the listener.
    events.clear();
    n->play("idle", 0);
    // A million seconds would be ten million frames, or a million loop events if each pass were
    // reported.
    frame(1e6f);
    EXPECT_LE(events.size(), 20u);
    EXPECT_LT(n->getCurrentFrame(), 10);
    EXPECT_FALSE(n->play("nope"));
    // Repeated on purpose: both calls fail, but the missing animation is logged once.
    EXPECT_FALSE(n->play("nope"));
    EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                            [](const std::string& l) { return l.find("no animation \"nope\"") != std::string::npos; }),
              1);
}

TEST_F(SkeletonTest, OnlyARunningDisplayAdvances) {
    SkeletonNode* n = SkeletonFactory::getInstance().buildArmatureDisplay("Armature", "cat");
    n->play("idle", 1);
    RefPtr<Node> holder = Node::create();  // kept, but not in the scene
    holder->addChild(n);
    frames(20, 0.1f);
    EXPECT_EQ(n->getCurrentFrame(), 0);
    scene->addChild(holder.get());
    frames(3, 0.1f);
    // The 20 steps spent outside the scene are not made up for; counting starts when the holder
    // joins it.
    EXPECT_EQ(n->getCurrentFrame(), 3);
}

TEST_F(SkeletonTest, DrawsThePicturesOfTheCurrentKey) {
    SkeletonNode* n = display();
    n->setPosition(100, 100);
    n->gotoAndStopByFrame("idle", 0);
    // The display was given no name here, so it can be found under the armature's.
    auto c = commandsOf("Armature");
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].texture->path, "dragon/cat_tex.png");
    EXPECT_EQ(c[0].source, Rect(0, 0, 40, 20));
    // The key puts the centre at (100 + 0, 100 + 10). Half of 40 by 20 taken off gives (80, 100).
    EXPECT_RECT(worldRect(c[0]), Rect(80, 100, 40, 20));

    // Frame 6 has no key of its own and shows the latest one before it, at frame 5.
    n->gotoAndStopByFrame("idle", 6);
    c = commandsOf("Armature");
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].source, Rect(40, 0, 40, 20));
    // The centre is (105, 100) and the quarter turn swaps the sides to 20 by 40, so the corner is
    // (105 - 10, 100 - 20).
    EXPECT_RECT(worldRect(c[0]), Rect(95, 80, 20, 40));  // turned a quarter
    EXPECT_EQ(c[0].color.a, 128);
}

TEST_F(SkeletonTest, AListenerMayRemoveTheDisplayOnCompletion) {
    SkeletonNode* n = display();
    n->setEventListener([](const SkeletonEvent& e) {
        // The node leaves its parent while it is still reporting the event, so it has to outlive
        // its own call to the listener.
        if (e.type == SkeletonEventType::Complete) e.node->removeFromParent();
    });
    n->play("idle", 1);
    // Two steps more than the animation needs, so the loop also runs on after the removal.
    frames(12, 0.1f);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}
