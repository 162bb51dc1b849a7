// A small screen end to end, headless: built from a layout file, a button clicked through
// injected touches, a skeletal animation run to its completion by the frame loop, and the draw
// list checked for what the player would see.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/skeleton/SkeletonFactory.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/UiTestFixture.h"

using namespace qv;
using namespace qv::ui;

// Supplies the files for one whole screen: the layout with its atlas and digits picture, and a
// skeleton described by a data file and a texture file that share the name "box". The test body
// loads them itself, so that each loading step can be asserted.
class ScreenTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        std::filesystem::create_directories(root / "ui");
        // The target must not exist yet and its folder must, which the wiped root and the line
        // above guarantee.
        std::filesystem::copy_file(std::filesystem::path(QV_SOURCE_DIR) / "tests/engine/ui/fixtures/viewTest.json",
                                   root / "ui/viewTest.json");
        writePng("res/ui.png", 512, 512);
        writePng("fonts/num_01.png", 210, 26);
        write("res/ui.atlas.json", R"({"texture": "ui.png", "frames": {
            "com/btn.png": [0, 0, 100, 60], "com/btn_p.png": [100, 0, 100, 60],
            "com/panel.png": [0, 100, 100, 60], "com/ico.png": [0, 200, 20, 20]}})");
        writePng("dragon/box_tex.png", 64, 64);
        // Thirty frames at 30 per second make "open" last one second. Its two keys swap the
        // picture shown, "lid" from frame 0 and "open" from frame 15.
        write("dragon/box_ske.json", R"({"name": "box", "fps": 30, "armatures": [{"name": "Armature",
            "animations": [{"name": "open", "frames": 30, "keys": [
              {"frame": 0, "show": [{"picture": "lid"}]}, {"frame": 15, "show": [{"picture": "open"}]}]}]}]})");
        // The two pictures lie side by side in the 64 x 64 texture, so the source rectangle of a
        // draw command tells which one is showing: x is 0 for "lid" and 32 for "open".
        write("dragon/box_tex.json", R"({"name": "box", "image": "box_tex.png",
            "pictures": {"lid": [0, 0, 32, 32], "open": [32, 0, 32, 32]}})");
    }
};

TEST_F(ScreenTest, LayoutClickAnimationAndDrawList) {
    ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("res/ui.plist"));
    auto& factory = SkeletonFactory::getInstance();
    ASSERT_TRUE(factory.loadSkeletonData("dragon/box_ske.json"));
    ASSERT_TRUE(factory.loadTextureAtlasData("dragon/box_tex.json"));

    Node* view = LayoutReader::load("viewTest.csb");
    ASSERT_NE(view, nullptr);
    scene->addChild(view);

    // "box" is the name given inside both JSON files, not a file path, so both must be loaded
    // before this call.
    SkeletonNode* box = factory.buildArmatureDisplay("Armature", "box");
    ASSERT_NE(box, nullptr);
    seekNodeByName(view, "anim_holder")->addChild(box);
    // Holding frame 0 keeps the lid on until the click, so a later completion can come only from
    // the play call in the click callback.
    box->gotoAndStopByFrame("open", 0);
    bool completed = false;
    box->setEventListener([&](const SkeletonEvent& e) {
        if (e.type == SkeletonEventType::Complete && e.animation == "open") completed = true;
    });

    // The home button opens the box. Its icon rides on the face.
    auto* home = dynamic_cast<Button*>(seekWidgetByName(view, "btn_home"));
    ASSERT_NE(home, nullptr);
    Node* ico = home->getChildByName("ico");
    // Removing the icon drops its parent's reference, which may be the last one. The extra
    // reference keeps it alive until the face has taken its own, and the release below balances
    // it.
    ico->retain();
    ico->removeFromParent();
    home->getRendererNormal()->addChild(ico);
    ico->release();
    int clicks = 0;
    home->addClickEventListener([&](Ref*) {
        ++clicks;
        box->play("open", 1);
    });
    // This is the button's centre. At scale 1.2 it covers x 40 to 160 and y 1198 to 1270, so the
    // second tap, at y 1194, falls 4 below its lower edge.
    tap(Vec2(100, 1234));
    EXPECT_EQ(clicks, 1);
    tap(Vec2(100, 1234 - 40));  // beside it, on the swallowing background
    EXPECT_EQ(clicks, 1);

    // The animation needs about 60 of these steps. The cap of 120, two seconds, ends the loop if
    // completion never comes.
    for (int i = 0; i < 120 && !completed; ++i) frame(1.f / 60.f);
    EXPECT_TRUE(completed);
    // Frames count from 0, so the last of 30 is 29.
    EXPECT_EQ(box->getCurrentFrame(), 29);

    // What is on screen, in drawing order.
    const DrawList list = drawList();
    std::vector<std::string> order;
    for (const auto& c : list) {
        // Clip commands are sorted out before the node is read, since a command may have no node.
        // A run of commands from nodes of one name, such as the nine of "img_bg", becomes a single
        // entry.
        if (c.kind == DrawKind::PushClip) order.push_back("push");
        else if (c.kind == DrawKind::PopClip) order.push_back("pop");
        else if (order.empty() || order.back() != c.node->getName()) order.push_back(c.node->getName());
    }
    // "push" followed at once by "pop" is a clipped area in which nothing was drawn. The unnamed
    // entry before "ico" is the button's face, which draws ahead of the icon moved onto it.
    EXPECT_EQ(order, (std::vector<std::string>{"bg", "img_bg", "time_num", "at_num", "push", "pop", "Armature",
                                               "bad_field", "", "ico"}));

    for (const auto& c : list) {
        if (!c.node) continue;
        const std::string& name = c.node->getName();
        if (name == "bg") {
            EXPECT_EQ(c.color, Color4B(0, 0, 0, 125));
        }
        if (name == "time_num") {
            EXPECT_EQ(c.text, "00:00");
            EXPECT_EQ(c.outlineWidth, 1.f);
        }
        if (name == "at_num") {
            EXPECT_EQ(c.color, Color4B(255, 200, 0, 200));
        }
        // The key at frame 15 holds to the end, so the stopped box still shows the right half of
        // its texture.
        if (name == "Armature") {
            EXPECT_EQ(c.source, Rect(32, 0, 32, 32));  // the open box
        }
        if (c.node == home->getRendererNormal()) {
            EXPECT_RECT(worldRect(c), Rect(40, 1198, 120, 72));  // 100 x 60 at scale 1.2
            EXPECT_FALSE(c.texture->placeholder);
        }
    }
    // Nine-slice drawing gives one command for each cell of a 3 x 3 grid.
    EXPECT_EQ(std::count_if(list.begin(), list.end(),
                            [](const DrawCommand& c) { return c.node && c.node->getName() == "img_bg"; }),
              9);
}
