// Utils: scaling to the visible area, directions, splitting, chance, the toast, the information
// dialogs, the rank-star badge and the button guards.
#include "game/shell/Utils.h"

#include <cstdlib>

#include "engine/scene/Label.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/shell/ShellFixture.h"

namespace {

// An empty scene is running before each test body starts, so a dialog or toast that Utils adds can
// be found, and counted, among the scene's direct children. The base SetUp must run first because
// it fetches the director used here.
class UtilsTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        scene = qv::Scene::create();
        director->runWithScene(scene);
    }
    Utils& utils() { return *Utils::getInstance(); }
    qv::Scene* scene = nullptr;
};

// Visible area 750 x 1200: the no-border policy cuts the design's top and bottom.
class ShortScreenUtilsTest : public UtilsTest {
protected:
    // Goes straight to ShellFixture's SetUp, not UtilsTest's, so that the scene is created and run
    // only after the sizes are set. NoBorder takes the larger of 750/750 and 1200/1334, which is
    // 1, so the full width stays visible and 1200 of the 1334 design units remain in height.
    void SetUp() override {
        ShellFixture::SetUp();
        director->setDesignResolutionSize(750, 1334, qv::ResolutionPolicy::NoBorder);
        director->setFrameSize(750, 1200);
        scene = qv::Scene::create();
        director->runWithScene(scene);
    }
};

TEST_F(UtilsTest, DesignSizedScreenScalesByOne) {
    EXPECT_FLOAT_EQ(utils().getBoxScale(), 1.f);
    qv::Node* n = qv::Node::create();
    utils().scaleRefToWindow(n);
    EXPECT_FLOAT_EQ(n->getScale(), 1.f);
    EXPECT_EQ(utils().getCenter(), qv::Vec2(375, 667));
    // The offset is added to the centre's y: 667 - 100 = 567, with x left at the centre.
    EXPECT_EQ(utils().getOffCenterY(-100), qv::Vec2(375, 567));
    EXPECT_FLOAT_EQ(utils().getFullWithPosX(), 750.f);
    EXPECT_FLOAT_EQ(utils().getFullHieghtPosY(), 1334.f);
    EXPECT_FLOAT_EQ(utils().getScaleToAllX(), 1.f);
    EXPECT_TRUE(utils().isPortrait());
}

TEST_F(ShortScreenUtilsTest, ShorterScreenScalesByItsHeight) {
    ASSERT_EQ(director->getVisibleSize(), qv::Size(750, 1200));
    // The width ratio is 750/750 = 1 and the height ratio 1200/1334, about 0.9. The box scale has
    // to be the height ratio, or content laid out for the full design height would be cut off.
    EXPECT_FLOAT_EQ(utils().getBoxScale(), 1200.f / 1334.f);
    qv::Node* n = qv::Node::create();
    utils().scaleRefToWindow(n);
    EXPECT_FLOAT_EQ(n->getScale(), 1200.f / 1334.f);
    utils().setFullScale(n);
    EXPECT_FLOAT_EQ(n->getScale(), 1200.f / 1334.f);
    // The percentage is taken of the visible height: 25 % of 1200 is 300, where the design height
    // would give 333.5.
    utils().setRefPercentHeight(n, 25);
    EXPECT_FLOAT_EQ(n->getPositionY(), 300.f);
}

TEST_F(UtilsTest, FullScreenScaleStretchesBothAxesAndSkipsEmptyOnes) {
    qv::Node* n = qv::Node::create();
    // Each axis gets its own factor: 750 / 375 = 2 across and 1334 / 2668 = 0.5 up, so the
    // proportions are not kept.
    n->setContentSize(qv::Size(375, 2668));
    utils().fullScreemScale(n);
    EXPECT_FLOAT_EQ(n->getScaleX(), 2.f);
    EXPECT_FLOAT_EQ(n->getScaleY(), 0.5f);

    // A node without a content size would mean dividing by zero, so its scale has to stay at 1.
    qv::Node* empty = qv::Node::create();
    utils().fullScreemScale(empty);
    EXPECT_FLOAT_EQ(empty->getScaleX(), 1.f);
    EXPECT_FLOAT_EQ(empty->getScaleY(), 1.f);
    // Null nodes must be accepted by all three scaling helpers; the test passes here by simply
    // getting through the calls.
    utils().fullScreemScale(nullptr);
    utils().setFullScale(nullptr);
    utils().scaleRefToWindow(nullptr);
}

TEST_F(UtilsTest, DirectionCodes) {
    struct Case {
        qv::Vec2 a, b;
        int dir, floatDir;
    };
    // The codes are 0 left, 1 right, 2 up and 3 down, for the way from a to b. In getDir a step of
    // exactly one gives 1 or 2, and other moves fall through: two columns right ends as 0 and two
    // rows up as 3. getFloatDir goes by the sign of the difference, so it answers 1 and 2 there.
    // Diagonals and equal points give 3 in both.
    const Case cases[] = {
        {{2, 3}, {2, 2}, 3, 3},  // one row below
        {{2, 3}, {2, 4}, 2, 2},  // one row above
        {{2, 3}, {3, 3}, 1, 1},  // one column right
        {{2, 3}, {1, 3}, 0, 0},  // one column left
        {{2, 3}, {4, 3}, 0, 1},  // two columns right: not a neighbour for getDir
        {{2, 3}, {2, 5}, 3, 2},  // two rows up
        {{2, 3}, {3, 4}, 3, 3},  // diagonal
        {{2, 3}, {2, 3}, 3, 3},  // the same point
    };
    for (const Case& c : cases) {
        // Point a is (2, 3) in every row of the table, so printing b is enough to identify the
        // failing case.
        EXPECT_EQ(utils().getDir(c.a, c.b), c.dir) << c.b.x << "," << c.b.y;
        EXPECT_EQ(utils().getFloatDir(c.a, c.b), c.floatDir) << c.b.x << "," << c.b.y;
    }
}

TEST_F(UtilsTest, SplitKeepsInnerEmptyPiecesButNotATrailingOne) {
    using V = std::vector<std::string>;
    EXPECT_EQ(utils().getSplitStr("1,2,3,", ","), (V{"1", "2", "3"}));
    EXPECT_EQ(utils().getSplitStr(",5", ","), (V{"", "5"}));
    EXPECT_EQ(utils().getSplitStr("1,,2", ","), (V{"1", "", "2"}));
    EXPECT_EQ(utils().getSplitStr("abc", ","), (V{"abc"}));
    EXPECT_TRUE(utils().getSplitStr("", ",").empty());
    // An empty separator gives an empty list, not the whole text as one piece.
    EXPECT_TRUE(utils().getSplitStr("a", "").empty());
    // The order matters: this check must come before the two-character separator below. It shows
    // that an empty separator is refused silently, while a longer one is refused with a log line.
    // The text has to match the logged message letter for letter, spelling included.
    EXPECT_FALSE(logged("error<getSplitStr>: temporaryly not surpport muiltible string as index string"));
    EXPECT_TRUE(utils().getSplitStr("a;b", ";;").empty());
    EXPECT_TRUE(logged("error<getSplitStr>: temporaryly not surpport muiltible string as index string"));
}

TEST_F(UtilsTest, RankSortsAscendingInPlace) {
    // The repeated 1 shows that equal values are all kept.
    std::vector<int> list{5, 1, 4, 1, 3};
    utils().rankVectList(list);
    EXPECT_EQ(list, (std::vector<int>{1, 1, 3, 4, 5}));
    std::vector<int> none;
    utils().rankVectList(none);
    EXPECT_TRUE(none.empty());
}

TEST_F(UtilsTest, PathLookupFollowsDirectChildrenOnly) {
    qv::Node* root = qv::Node::create();
    qv::Node* a = qv::Node::create();
    a->setName("n_tc");
    qv::Node* b = qv::Node::create();
    b->setName("img_bg");
    a->addChild(b);
    root->addChild(a);
    // No name is set on this child, which makes it a tempting wrong match for the empty path
    // looked up below; that lookup must still give null.
    qv::Node* unnamed = qv::Node::create();
    root->addChild(unnamed);

    EXPECT_EQ(utils().seekChildByNameWithPath(root, "n_tc/img_bg", "/"), b);
    EXPECT_EQ(utils().seekChildByNameWithPath(root, "n_tc", "/"), a);
    EXPECT_EQ(utils().seekChildByNameWithPath(root, "img_bg", "/"), nullptr);  // not a direct child
    EXPECT_EQ(utils().seekChildByNameWithPath(root, "n_tc/missing", "/"), nullptr);
    EXPECT_EQ(utils().seekChildByNameWithPath(root, "", "/"), nullptr);
    EXPECT_EQ(utils().seekChildByNameWithPath(root, "n_tc//img_bg", "/"), nullptr);  // an empty step
    EXPECT_EQ(utils().seekChildByNameWithPath(nullptr, "n_tc", "/"), nullptr);
}

TEST_F(UtilsTest, RandomValueIsTrueForPercentPlusOneInAHundred) {
    // A fixed seed makes std::rand give the same sequence on each run, so the counted share below
    // cannot vary between runs on one platform.
    std::srand(12345);
    int always = 0, never = 0, rare = 0;
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i) {
        // A draw becomes a percent from 0 to 99 and counts as true when it is not above the
        // argument. So 99 holds for every draw, -1 for none, and 0 just for the draws that map to
        // 0.
        always += utils().getRandomValue(99);
        never += utils().getRandomValue(-1);
        rare += utils().getRandomValue(0);
    }
    EXPECT_EQ(always, kDraws);
    EXPECT_EQ(never, 0);
    // About one in a hundred: well inside 0.5 % .. 1.5 % for this many draws.
    EXPECT_GT(rare, kDraws / 200);
    // With 20000 draws about 200 hits are expected, and the two bounds are 100 and 300.
    EXPECT_LT(rare, kDraws * 3 / 200);

    // The ends of the generator's range: the top draws must not round up to a hundred.
    EXPECT_EQ(Utils::percentOfDraw(0), 0);
    // One percent of 2^31 is 21474836.48, so the step from 0 to 1 lies between this draw and the
    // next. A float has 24 significant bits and cannot hold 21474837 exactly, so the calculation
    // needs more precision than that.
    EXPECT_EQ(Utils::percentOfDraw(21474836), 0);
    EXPECT_EQ(Utils::percentOfDraw(21474837), 1);
    EXPECT_EQ(Utils::percentOfDraw(2147483647), 99);
    // This is 2^31 - 64, the lowest draw that would round up to 2^31 as a float, since floats just
    // below 2^31 are 128 apart and the tie goes to the even neighbour. It would then give 100, and
    // a chance of 99 could fail.
    EXPECT_EQ(Utils::percentOfDraw(2147483647 - 63), 99);
}

TEST_F(UtilsTest, MillisecondsComeFromTheGameClockAndAreLogged) {
    // The clock is in microseconds: 1700000000123456 of them are 1700000000123.456 ms. Doubles of
    // this size are about 0.00024 apart, so the three decimals in the log line survive.
    clock_->setMicros(1700000000123456);
    EXPECT_DOUBLE_EQ(utils().getMillionSeconds(), 1700000000123.0 + 0.456);
    EXPECT_TRUE(loggedStartingWith("CurrentTime MillSecond 1700000000123.456"));
}

TEST_F(UtilsTest, ToastFontSizeCountsBytes) {
    // Forty bytes is the last length that gets the large font; one more drops it to 26.
    EXPECT_EQ(Utils::toastFontSize(std::string(40, 'a')), 30.f);
    EXPECT_EQ(Utils::toastFontSize(std::string(41, 'a')), 26.f);
    // 14 three-byte characters are 42 bytes.
    std::string wide;
    // Counting characters would give 14 and the large font, so this text tells the two ways of
    // counting apart.
    for (int i = 0; i < 14; ++i) wide += "\xE7\x8C\xAB";
    EXPECT_EQ(Utils::toastFontSize(wide), 26.f);
}

TEST_F(UtilsTest, ToastPopsUpFloatsToTheTopAndGoes) {
    utils().trigerSystemTip("No hints left", 2.f, 1);
    auto* band = dynamic_cast<qv::NineSliceSprite*>(scene->getChildByName("system_tip"));
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->getLocalZOrder(), 200);
    EXPECT_EQ(band->getPosition(), qv::Vec2(375, 1334 - 250));
    ASSERT_EQ(band->getChildrenCount(), 1u);
    auto* label = dynamic_cast<qv::Label*>(band->getChildren()[0]);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getSystemFontName(), "Arial");
    EXPECT_EQ(label->getSystemFontSize(), 30.f);
    EXPECT_EQ(label->getTextColor(), qv::Color4B(246, 126, 93, 255));
    EXPECT_TRUE(label->isOutlineEnabled());
    // The band is 770 wide on a 750 screen and centred at 375, so it runs from -10 to 760 and its
    // ends lie outside the view. Its height follows the label, with 20 added.
    EXPECT_EQ(band->getContentSize(), qv::Size(770, label->getContentSize().height + 20));
    EXPECT_FALSE(label->isVisible());
    EXPECT_FLOAT_EQ(label->getScale(), 0.3f);

    // The toast takes itself out of the scene when it ends. This reference keeps the band alive so
    // that its parent, position and opacity can still be read afterwards.
    qv::RefPtr<qv::Node> keepBand(band);
    seconds(0.75f);  // 0.2 wait, 0.2 grow, 0.15 settle: done
    EXPECT_TRUE(label->isVisible());
    EXPECT_FLOAT_EQ(label->getScale(), 1.f);
    EXPECT_EQ(band->getParent(), scene);
    seconds(1.f);  // 1.2 s wait then 0.5 s float and fade
    EXPECT_EQ(band->getParent(), nullptr);
    EXPECT_EQ(band->getPosition(), qv::Vec2(375, 1334 - 40));
    EXPECT_EQ(band->getOpacity(), 0);
}

TEST_F(UtilsTest, ToastExRunsBetweenTheGivenPoints) {
    utils().trigerSystemTipEx("Saved", 1.f, qv::Vec2(100, 200), qv::Vec2(100, 400));
    qv::Node* band = scene->getChildByName("system_tip");
    ASSERT_NE(band, nullptr);
    qv::RefPtr<qv::Node> keep(band);
    EXPECT_EQ(band->getPosition(), qv::Vec2(100, 200));
    seconds(1.8f);
    EXPECT_EQ(band->getPosition(), qv::Vec2(100, 400));
    EXPECT_EQ(band->getParent(), nullptr);
}

TEST_F(UtilsTest, TipDialogShowsTheChosenTextAndCloses) {
    struct Case {
        int index;
        const char* text;
        qv::Vec2 at;
    };
    for (const Case& c : {Case{1, "tip_txt_v", {426, 154}}, Case{2, "tip_txt_s", {230, 154}}}) {
        // Closing the dialog at the end of each round leaves the scene empty, which is why exactly
        // one child is expected again for the second index.
        utils().onShowTipByListIndex(c.index);
        ASSERT_EQ(scene->getChildrenCount(), 1u) << c.index;
        qv::Node* dialog = scene->getChildren()[0];
        EXPECT_EQ(dialog->getLocalZOrder(), 101);
        EXPECT_EQ(dialog->getPosition(), qv::Vec2(0, 0));
        qv::Node* box = qv::ui::seekNodeByPath(dialog, "bg/img_bg");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(dialog->getChildByName("bg")->getContentSize(), director->getWinSize());
        qv::Node* text = box->getChildByName(c.text);
        ASSERT_NE(text, nullptr) << c.text;
        EXPECT_EQ(text->getPosition(), c.at);
        // The text that was not chosen must be gone from the box, not merely hidden.
        EXPECT_EQ(box->getChildByName(c.index == 1 ? "tip_txt_s" : "tip_txt_v"), nullptr);

        auto* sure = dynamic_cast<qv::ui::Button*>(box->getChildByName("btn_sure"));
        ASSERT_NE(sure, nullptr);
        qv::Node* ico = sure->getRendererNormal()->getChildByName("ico");
        ASSERT_NE(ico, nullptr);
        EXPECT_EQ(ico->getPosition(), qv::Vec2(162, 82));
        // The icon hangs on the button's normal face, so a lookup on the button itself finds
        // nothing; code that needs it must go through getRendererNormal().
        EXPECT_EQ(sure->getChildByName("ico"), nullptr);

        frame();
        // Forget the sounds recorded so far, so that the list below holds only what the tap on the
        // button plays.
        audio_->clear();
        tap(centreOf(sure));
        // No frame runs between the tap and this check, so the dialog has to be removed within the
        // touch handling itself.
        EXPECT_EQ(scene->getChildrenCount(), 0u);
        EXPECT_EQ(playedSounds(), (std::vector<std::string>{"sound/1002.wav"}));
    }
}

TEST_F(UtilsTest, UnlockTipSaysHowManyVideosAreLeft) {
    utils().onShowUnlockTipByTimes(3);
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    auto* text = dynamic_cast<qv::ui::Text*>(qv::ui::seekNodeByPath(scene->getChildren()[0], "bg/img_bg/tip_txt_u"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "3 more times to unlock!");
    EXPECT_EQ(text->getPosition(), qv::Vec2(226, 154));
}

TEST_F(UtilsTest, TipDialogWithoutAScenePutsNothingAnywhere) {
    // Purging drops the director, so the fixture's pointer must be fetched again before anything
    // uses it, and the scene from SetUp must not be touched any more. The new director runs no
    // scene, and both the dialog and the toast have to cope with that.
    qv::Director::purge();
    director = qv::Director::getInstance();
    utils().onShowTipByListIndex(1);
    utils().trigerSystemTip("x", 1.f, 0);
    EXPECT_EQ(director->getRunningScene(), nullptr);
}

TEST_F(UtilsTest, KingBadgePlacesDigitsByTheirCount) {
    struct Digit {
        std::string frame;
        qv::Vec2 at;
    };
    struct Case {
        int stars;
        float scale;
        qv::Vec2 times;
        std::vector<Digit> digits;
    };
    // Digit d is drawn with frame sub_(d-1), and 0 with sub_9, so 105 becomes sub_0, sub_9, sub_4
    // from left to right. The more digits, the tighter the row: two are 28 apart, three are 25
    // apart and shrink from 0.6 to 25/45, which keeps the last centre at 95 inside the 100 wide
    // panel.
    const Case cases[] = {
        {7, 0.6f, {30, 25}, {{"mcom/sub_6.png", {70, 25}}}},
        {10, 0.6f, {25, 25}, {{"mcom/sub_0.png", {53, 25}}, {"mcom/sub_9.png", {81, 25}}}},
        {105, 25.f / 45.f, {20, 25},
         {{"mcom/sub_0.png", {45, 25}}, {"mcom/sub_9.png", {70, 25}}, {"mcom/sub_4.png", {95, 25}}}},
    };
    for (const Case& c : cases) {
        qv::ui::Layout* badge = utils().createKingLay(c.stars);
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->getName(), "panel_s_x");
        EXPECT_EQ(badge->getContentSize(), qv::Size(200, 80));
        auto* starBg = dynamic_cast<qv::Sprite*>(badge->getChildByName("star_bg"));
        ASSERT_NE(starBg, nullptr);
        EXPECT_EQ(starBg->getPosition(), qv::Vec2(100, 40));
        qv::Node* inner = badge->getChildByName("panel_in");
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(inner->getContentSize(), qv::Size(100, 50));
        EXPECT_EQ(inner->getPosition(), qv::Vec2(120, 40));
        EXPECT_EQ(inner->getAnchorPoint(), qv::Vec2(0.5f, 0.5f));
        qv::Node* times = inner->getChildByName("star_x");
        ASSERT_NE(times, nullptr);
        EXPECT_EQ(times->getPosition(), c.times) << c.stars;
        EXPECT_NEAR(times->getScale(), c.scale, 1e-4f);
        for (size_t i = 0; i < c.digits.size(); ++i) {
            auto* d = dynamic_cast<qv::Sprite*>(inner->getChildByName("m_star_" + std::to_string(i)));
            ASSERT_NE(d, nullptr) << c.stars << " digit " << i;
            EXPECT_EQ(d->getSpriteFrame()->name, c.digits[i].frame) << c.stars << " digit " << i;
            EXPECT_EQ(d->getPosition(), c.digits[i].at) << c.stars << " digit " << i;
            EXPECT_NEAR(d->getScale(), c.scale, 1e-4f);
        }
        // No sprite may follow the last digit: for 7 there is m_star_0 but no m_star_1.
        EXPECT_EQ(inner->getChildByName("m_star_" + std::to_string(c.digits.size())), nullptr);
    }
}

TEST_F(UtilsTest, ClickGuardSwitchesTouchBackOnAfterItsTime) {
    qv::ui::Button* button = qv::ui::Button::create();
    scene->addChild(button);
    button->setTouchEnabled(true);
    // A time of 0 does not mean no guard: a default applies, which the two waits below place
    // between 0.45 and 0.55 seconds.
    utils().protectLayoutClickMore(button, 0.f);
    EXPECT_FALSE(button->isTouchEnabled());
    seconds(0.45f);
    EXPECT_FALSE(button->isTouchEnabled());
    seconds(0.1f);
    EXPECT_TRUE(button->isTouchEnabled());

    // A time above 0 is used as given: still off after 1.9 seconds, on again after 2.1.
    utils().protectLayoutClickMore(button, 2.f);
    seconds(1.9f);
    EXPECT_FALSE(button->isTouchEnabled());
    seconds(0.2f);
    EXPECT_TRUE(button->isTouchEnabled());
    utils().protectLayoutClickMore(nullptr, 1.f);
}

// Screens stop their buttons' actions when they are left; the guard must still end.
TEST_F(UtilsTest, ClickGuardEndsAlsoWhenTheButtonsActionsAreStopped) {
    qv::ui::Button* button = qv::ui::Button::create();
    scene->addChild(button);
    button->setTouchEnabled(true);
    utils().protectLayoutClickMore(button, 0.5f);
    // This would also cancel a timer that ran as an action on the button, leaving it dead to touch
    // for good, so the guard must keep its time elsewhere.
    button->stopAllActions();
    seconds(0.55f);
    EXPECT_TRUE(button->isTouchEnabled());
}

TEST_F(UtilsTest, ButtonHelpersMoveChildrenToTheFaceAndGreyThem) {
    qv::ui::Button* button = qv::ui::Button::create();
    qv::Sprite* ico = qv::Sprite::create();
    ico->setName("ico");
    ico->setPosition(12, 34);
    qv::ui::Text* num = qv::ui::Text::create("3", "Arial", 20);
    num->setName("num");
    button->addChild(ico);
    button->addChild(num);

    utils().changeBtnRender(button);
    qv::Node* face = button->getRendererNormal();
    ASSERT_EQ(face->getChildrenCount(), 2u);
    EXPECT_EQ(face->getChildren()[0], ico);  // child order kept
    EXPECT_EQ(face->getChildren()[1], num);
    // Moving a child to the face keeps its local position, so layouts made for the button stay
    // valid.
    EXPECT_EQ(ico->getPosition(), qv::Vec2(12, 34));
    EXPECT_EQ(button->getChildByName("ico"), nullptr);

    // Disabling must also grey the children that were moved to the face, and enabling must undo
    // both, or a usable button would keep grey icons.
    utils().setBtnEnabled(button, false);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(ico->isGrayscale());
    EXPECT_TRUE(num->isGrayscale());
    utils().setBtnEnabled(button, true);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(ico->isGrayscale());
    EXPECT_FALSE(num->isGrayscale());
    utils().setBtnEnabled(nullptr, true);
    utils().changeBtnRender(nullptr);
}

}  // namespace
