/*
 * Checks text sizes at two levels: the built-in approximation on plain strings, and labels that
 * add outline, fixed dimensions and tint on top of a measured size. The measurer is set through a
 * free function and shared, so the test that replaces it also puts it back.
 */
#include "engine/scene/TextMeasure.h"

#include <gtest/gtest.h>

#include "engine/scene/Label.h"
#include "engine/ui/UiTestFixture.h"

using namespace qv;

TEST(TextMeasure, ApproximationCountsCharactersNotBytesAndCjkIsWider) {
    struct Case {
        std::string text;
        float width;
        float height;
    };
    const Case cases[] = {
        {"", 0.f, 0.f},
        {"abcd", 4 * 5.5f, 12.f},
        {"\xE7\x8C\xAB\xE5\xB8\x81", 2 * 10.f, 12.f},  // two CJK characters, six bytes
        {"ab\nabcd", 4 * 5.5f, 24.f},
        {"\xFF\xC3", 2 * 5.5f, 12.f},  // invalid bytes count one each
        {"\xC3\xA9", 5.5f, 12.f},      // one accented letter
    };
    for (const auto& c : cases) {
        const Size s = approximateTextSize(c.text, 10.f);
        EXPECT_FLOAT_EQ(s.width, c.width) << c.text;
        EXPECT_FLOAT_EQ(s.height, c.height) << c.text;
    }
    EXPECT_EQ(utf8Length("a\xE7\x8C\xAB"), 2u);
}

class LabelTest : public UiTest {};

TEST_F(LabelTest, SizeFollowsTheMeasurerAndTheOutline) {
    // Counts bytes times font size, which makes sizes predictable: "abc" at 30 gives 90 x 30.
    setTextMeasurer([](const std::string& text, const std::string&, float size) {
        return Size(static_cast<float>(text.size()) * size, size);
    });
    Label* l = Label::createWithSystemFont("abc", "Arial", 30);
    EXPECT_EQ(l->getContentSize(), Size(90, 30));
    // An outline of 1 adds a unit on each side, hence 2 in both directions.
    l->enableOutline(Color4B(0, 0, 0, 255), 1);
    EXPECT_EQ(l->getContentSize(), Size(92, 32));
    // Width is fixed at 200, while a height of 0 leaves it to the text.
    l->setDimensions(200, 0);
    EXPECT_EQ(l->getContentSize(), Size(200, 32));
    setTextMeasurer({});
    l->setString("abc");
    EXPECT_FLOAT_EQ(l->getContentSize().width, 200.f);
}

TEST_F(LabelTest, DrawsOneTextRunTintedByTheNode) {
    Label* l = Label::createWithSystemFont("Hi", "Arial", 30);
    l->setName("label");
    l->setTextColor(Color4B(246, 126, 93, 255));
    l->enableOutline(Color4B(0, 0, 0, 255), 1);
    l->setOpacity(128);
    l->setColor(Color3B(255, 0, 255));
    scene->addChild(l);
    auto cmds = commandsOf("label");
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].kind, DrawKind::Text);
    EXPECT_EQ(cmds[0].text, "Hi");
    EXPECT_EQ(cmds[0].fontSize, 30.f);
    // Text and node colours are multiplied per channel: green is 126 * 0 / 255 = 0, and alpha 255
    // * 128 / 255 = 128, which also dims the outline.
    EXPECT_EQ(cmds[0].color, Color4B(246, 0, 93, 128));
    EXPECT_EQ(cmds[0].outlineWidth, 1.f);
    EXPECT_EQ(cmds[0].outlineColor.a, 128);
}
