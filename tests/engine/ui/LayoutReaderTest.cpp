// Layout files: what a good file builds, and what bad ones give.
#include "engine/ui/LayoutReader.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/UiTestFixture.h"

using namespace qv;
using namespace qv::ui;

// The screen fixture's assets: its layout file plus the pictures and atlas it names.
class LayoutFixtureTest : public UiTest {
protected:
    void SetUp() override {
        // Must come first: it creates the empty root folder that the lines below fill.
        UiTest::SetUp();
        // copy_file does not create folders, so the target's has to exist.
        std::filesystem::create_directories(root / "ui");
        std::filesystem::copy_file(std::filesystem::path(QV_SOURCE_DIR) / "tests/engine/ui/fixtures/viewTest.json",
                                   root / "ui/viewTest.json");
        writePng("res/ui.png", 512, 512);
        writePng("fonts/num_01.png", 210, 26);
        write("res/ui.atlas.json", R"({"texture": "ui.png", "frames": {
            "com/btn.png": [0, 0, 100, 60], "com/btn_p.png": [100, 0, 100, 60],
            "com/panel.png": [0, 100, 100, 60], "com/ico.png": [0, 200, 20, 20]}})");
        // The sheet is asked for by its .plist name although the file written is ui.atlas.json;
        // the cache finds the one by the other. A failed ASSERT in SetUp keeps the test body from
        // running.
        ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("res/ui.plist"));
    }
};

TEST(LayoutNames, CsbNamesMapToOurJsonUnderUi) {
    EXPECT_EQ(storedLayoutName("viewGame.csb"), "ui/viewGame.json");
    EXPECT_EQ(storedLayoutName("sub/dialogTip.csb"), "ui/sub/dialogTip.json");
    // A name already in stored form comes back unchanged, without a second "ui/" in front.
    EXPECT_EQ(storedLayoutName("ui/x.json"), "ui/x.json");
    EXPECT_EQ(storedLayoutName("plain"), "ui/plain.json");
}

TEST_F(LayoutFixtureTest, BuildsANamedWidgetTree) {
    Node* rootNode = LayoutReader::load("viewTest.csb");
    ASSERT_NE(rootNode, nullptr);
    EXPECT_EQ(rootNode->getName(), "root");
    EXPECT_EQ(rootNode->getContentSize(), Size(750, 1334));

    // The cast gives null both when the child is missing and when it is of another class, so the
    // ASSERT below covers the two at once.
    auto* bg = dynamic_cast<Layout*>(rootNode->getChildByName("bg"));
    ASSERT_NE(bg, nullptr);
    EXPECT_TRUE(bg->isTouchEnabled());
    EXPECT_TRUE(bg->isSwallowTouches());
    EXPECT_EQ(bg->getBackGroundColorOpacity(), 125);
    EXPECT_EQ(bg->getAnchorPoint(), Vec2(0, 0));  // layouts sit on their corner

    // The path starts below the node passed in: bg is a child of the root, and the root's own name
    // is not part of it.
    auto* img = dynamic_cast<ImageView*>(seekNodeByPath(rootNode, "bg/n_tc/img_bg"));
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->getPosition(), Vec2(0, -60));
    EXPECT_EQ(img->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(img->getContentSize(), Size(300, 80));
    EXPECT_TRUE(img->isScale9Enabled());
    EXPECT_EQ(img->getCapInsets(), Rect(30, 20, 40, 20));

    // Searched by name through the whole subtree, so the test does not depend on where the layout
    // puts it.
    auto* txt = dynamic_cast<Text*>(seekWidgetByName(rootNode, "time_num"));
    ASSERT_NE(txt, nullptr);
    EXPECT_EQ(txt->getString(), "00:00");
    EXPECT_EQ(txt->getFontSize(), 30.f);
    EXPECT_TRUE(txt->isOutlineEnabled());

    auto* btn = dynamic_cast<Button*>(seekWidgetByName(rootNode, "btn_home"));
    ASSERT_NE(btn, nullptr);
    EXPECT_EQ(btn->getTag(), 3);
    EXPECT_EQ(btn->getLocalZOrder(), 5);
    EXPECT_FLOAT_EQ(btn->getScaleX(), 1.2f);
    EXPECT_TRUE(btn->isTouchEnabled());
    EXPECT_TRUE(btn->hasPressedTexture());
    EXPECT_EQ(btn->getContentSize(), Size(100, 60));
    auto* ico = dynamic_cast<Sprite*>(btn->getChildByName("ico"));
    ASSERT_NE(ico, nullptr);
    EXPECT_EQ(ico->getSpriteFrame()->name, "com/ico.png");

    auto* atlas = dynamic_cast<TextAtlas*>(seekWidgetByName(rootNode, "at_num"));
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getContentSize(), Size(42, 26));
    EXPECT_EQ(atlas->getColor(), Color3B(255, 200, 0));
    EXPECT_EQ(atlas->getOpacity(), 200);

    auto* list = dynamic_cast<ListView*>(seekWidgetByName(rootNode, "list"));
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->isSwallowTouches());
    EXPECT_TRUE(list->isClippingEnabled());
    EXPECT_EQ(list->getItemCount(), 2u);
    EXPECT_EQ(list->getItem(1)->getName(), "row_1");

    // The search by name finds nodes that are not visible too.
    EXPECT_FALSE(seekNodeByName(rootNode, "hidden")->isVisible());
}

TEST_F(LayoutFixtureTest, BadNodesAndFieldsAreSkippedWithALineNamingTheFile) {
    Node* rootNode = LayoutReader::load("viewTest.csb");
    ASSERT_NE(rootNode, nullptr);
    // An unknown type costs the node itself, while the rest of the tree is still built.
    EXPECT_EQ(seekNodeByName(rootNode, "bad_type"), nullptr);
    EXPECT_TRUE(logged("\"ui/viewTest.json\": node \"root/bg/bad_type\" has an unknown \"type\", skipped"));
    // A bad field costs less than a bad type: the node is kept and its position stays at (0, 0).
    Node* kept = seekNodeByName(rootNode, "bad_field");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->getPosition(), Vec2(0, 0));
    EXPECT_EQ(kept->getAnchorPoint(), Vec2(0, 0.5f));
    EXPECT_TRUE(logged("node \"root/bg/bad_field\": \"pos\" is not a pair of numbers, ignored"));

    // Pictures must be {"frame": ...} or {"file": ...}; anything else is ignored, not read.
    Node* n = LayoutReader::loadFromString(R"({"root": {"type": "Button", "name": "b", "image": "com/btn.png",
        "pressed": 5, "disabled": {"frame": 7}}})", "ui/pic.json");
    ASSERT_NE(n, nullptr);
    EXPECT_FALSE(static_cast<Button*>(n)->hasPressedTexture());
    EXPECT_TRUE(logged("node \"b\": \"image\" is not {\"frame\": name} or {\"file\": name}, ignored"));
    EXPECT_TRUE(logged("node \"b\": \"disabled\" is not"));
}

TEST_F(LayoutFixtureTest, FilesThatAreMissingOrNoLayoutGiveNull) {
    EXPECT_EQ(LayoutReader::load("none.csb"), nullptr);
    // The line gives both the name asked for and the stored name it was turned into.
    EXPECT_TRUE(logged("layout \"none.csb\" not found (looked for \"ui/none.json\")"));
    struct Case {
        const char* text;
        const char* problem;
    };
    // The first two texts do not parse, the next three parse but have no object under "root", and
    // the last has a root of an unknown type. With the root skipped there is no tree left to
    // return.
    const Case cases[] = {
        {"", "is not JSON"},
        {"{\"root\": {\"type\": \"Node\"", "is not JSON"},
        {"[1, 2]", "is no layout"},
        {"{\"root\": 5}", "is no layout"},
        {"{\"nodes\": {}}", "is no layout"},
        {"{\"root\": {\"type\": \"Gadget\"}}", "unknown \"type\""},
    };
    for (const auto& c : cases) {
        // Both the log and the file are made new in each round, so a line or a layout left from
        // the case before cannot satisfy the checks.
        logs.clear();
        write("ui/bad.json", c.text);
        EXPECT_EQ(LayoutReader::load("bad.csb"), nullptr) << c.text;
        EXPECT_TRUE(logged("\"ui/bad.json\"")) << c.text;
        EXPECT_TRUE(logged(c.problem)) << c.text;
    }
}

TEST_F(LayoutFixtureTest, DeepNestingIsCutOffNotCrashedOn) {
    std::string text = "{\"root\": ";
    // Each round opens an object and an array, so 5000 levels of nodes make 10000 open brackets.
    // The nodes have no "type", which is accepted, unlike an unknown one.
    for (int i = 0; i < 5000; ++i) text += "{\"children\": [";
    text += "{}";
    for (int i = 0; i < 5000; ++i) text += "]}";
    text += "}";
    Node* n = LayoutReader::loadFromString(text, "ui/deep.json");
    // Too much depth does not reject the file: the upper part of the tree is still returned.
    ASSERT_NE(n, nullptr);
    EXPECT_TRUE(logged("is nested too deeply"));
}
