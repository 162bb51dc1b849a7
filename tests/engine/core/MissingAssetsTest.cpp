// Whatever falls back to a placeholder, or to nothing, is named in the one missing-asset list.
#include "engine/core/MissingAssets.h"

#include <gtest/gtest.h>

#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/system/AudioEngine.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/UiTestFixture.h"

using namespace qv;

class MissingAssetsTest : public UiTest {
protected:
    void SetUp() override {
        // The base set-up runs first, so that whatever name it may record is wiped by the clear
        // and the test starts with an empty list.
        UiTest::SetUp();
        missing::clear();
    }
    void TearDown() override {
        missing::clear();
        UiTest::TearDown();
    }
};

TEST_F(MissingAssetsTest, EveryCacheNamesWhatItCouldNotFindOnce) {
    writePng("ok.png", 8, 8);
    writePng("res/ok.png", 8, 8);
    // The code asks for old-style names and these files answer them: res/a.plist is served by
    // res/a.atlas.json, and good.csb by ui/good.json.
    write("res/a.atlas.json", R"({"texture": "ok.png", "frames": {"a.png": [0, 0, 8, 8]}})");
    write("ui/good.json", R"({"root": {"type": "Sprite", "image": {"frame": "a.png"}}})");
    write("ui/odd.json", R"({"root": {"name": "root", "children": [{"type": "Gizmo", "name": "g"}]}})");
    write("ui/broken.json", "{");
    // The one key of "idle" shows a picture called "ghost", while the atlas below holds only
    // "head". The cat can therefore be built, but with one picture missing.
    write("dragon/cat_ske.json", R"({"name": "cat", "armatures": [{"name": "Armature", "animations": [
        {"name": "idle", "frames": 2, "keys": [{"frame": 0, "show": [{"picture": "ghost"}]}]}]}]})");
    write("dragon/cat_tex.json", R"({"name": "cat", "image": "cat_tex.png", "pictures": {"head": [0, 0, 8, 8]}})");
    writePng("dragon/cat_tex.png", 8, 8);
    write("sound/1002.wav", "RIFF");

    // What is there adds nothing.
    auto& frames = SpriteFrameCache::getInstance();
    ASSERT_TRUE(frames.addSpriteFramesWithFile("res/a.plist"));
    EXPECT_TRUE(Sprite::create("ok.png"));
    EXPECT_TRUE(ui::LayoutReader::load("good.csb"));
    auto& skeletons = SkeletonFactory::getInstance();
    ASSERT_TRUE(skeletons.loadSkeletonData("dragon/cat_ske.json"));
    ASSERT_TRUE(skeletons.loadTextureAtlasData("dragon/cat_tex.json"));
    AudioEngine audio;
    EXPECT_TRUE(audio.preload("sound/1002.wav"));
    // Loading the cat's two files does not report "ghost" yet. That name turns up only in the loop
    // below, where the armature is built.
    EXPECT_EQ(missing::names(), std::vector<std::string>{});

    // Asked twice, listed once.
    for (int i = 0; i < 2; ++i) {
        Sprite::create("gone.png");
        Sprite::createWithSpriteFrameName("nowhere.png");
        frames.addSpriteFramesWithFile("res/none.plist");
        ui::LayoutReader::load("absent.csb");
        ui::LayoutReader::load("broken.csb");
        EXPECT_TRUE(ui::LayoutReader::load("odd.csb"));  // the rest of the file still builds
        skeletons.loadSkeletonData("dragon/dog_ske.json");
        // No dog data was loaded, so the dog leaves two entries: the skeleton file from the load
        // and the armature from this build.
        skeletons.buildArmatureDisplay("Armature", "dog");
        SkeletonNode* cat = skeletons.buildArmatureDisplay("Armature", "cat");
        ASSERT_TRUE(cat);
        // The cat has only "idle". The entry for "run" carries skeleton, armature and animation
        // name, so it can be traced without knowing the caller.
        cat->play("run", 0);
        audio.preload("sound/9999.wav");
    }
    // The names come back sorted, not in the order asked, and the comparison is exact, so one
    // extra or repeated entry fails. A layout that is not there is listed under the name asked for
    // (absent.csb), one that is there but unusable under its real path (ui/broken.json), and an
    // unknown node type also gets its place in the tree (root/g).
    EXPECT_EQ(missing::names(), (std::vector<std::string>{
                                    "animation: cat/Armature/run",
                                    "armature: dog/Armature",
                                    "atlas: res/none.plist",
                                    "frame: nowhere.png",
                                    "layout: absent.csb",
                                    "layout: ui/broken.json",
                                    "layout: ui/odd.json: root/g",
                                    "picture: cat: ghost",
                                    "picture: gone.png",
                                    "skeleton: dragon/dog_ske.json",
                                    "sound: sound/9999.wav",
                                }));
    // A list cleared after start-up still hears of a stand-in asked for again.
    missing::clear();
    EXPECT_TRUE(missing::names().empty());
    Sprite::create("gone.png");
    Sprite::createWithSpriteFrameName("nowhere.png");
    EXPECT_EQ(missing::names(), (std::vector<std::string>{"frame: nowhere.png", "picture: gone.png"}));
}
