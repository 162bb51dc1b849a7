// The skin registry: groups, names, colours, the worn skin in the store and the data it loads.
#include "game/play/SkinUtils.h"

#include <gtest/gtest.h>

#include "PlayFixture.h"
#include "engine/skeleton/SkeletonFactory.h"
#include "engine/skeleton/SkeletonNode.h"

namespace {
// Checks the skin lookups at three levels: static functions that turn an index into names and
// colours, the singleton that holds the worn skin, and the skeleton data that those names must
// match. The lookups need no instance. The worn skin is read from the store when an instance is
// made, so a test that changes the store has to destroy the instance before asking for it again.
// The data test then feeds the looked-up names into the factory and the skeleton nodes, tying the
// first level to the real files.
class Skins : public PlayFixture {};
}  // namespace

// Skins go in groups of ten, with a shorter last group of 41 to 45. The cases take both ends of
// the first group (1 and 10) and the steps from 10 to 11 and from 30 to 31, where an off-by-one
// would show. Indexes just outside the range, 0 and 46, fall back to group 1.
TEST_F(Skins, GroupsAndDataSets) {
    const struct {
        int k, group;
        const char* head;
        const char* tail;
    } cases[] = {{1, 1, "m1-10tou", "m1-10wei"},     {10, 1, "m1-10tou", "m1-10wei"},  {11, 2, "m11-20tou", "m11-20wei"},
                 {30, 3, "m21-30tou", "m21-30wei"},  {31, 4, "m31-40tou", "m31-40wei"}, {45, 5, "m41-45tou", "m41-45wei"},
                 {0, 1, "m1-10tou", "m1-10wei"},     {46, 1, "m1-10tou", "m1-10wei"}};
    for (const auto& c : cases) {
        EXPECT_EQ(SkinUtils::getSkinRouceIdx(c.k), c.group) << c.k;
        EXPECT_EQ(SkinUtils::getDragonHeadDataName(c.k), c.head) << c.k;
        EXPECT_EQ(SkinUtils::getDragonTailDataName(c.k), c.tail) << c.k;
    }
}

TEST_F(Skins, NamesAndColoursByIndex) {
    EXPECT_EQ(SkinUtils::getDragonHeadIdleNameByIndex(7), "m07_idle");
    EXPECT_EQ(SkinUtils::getDragonHeadMoveNameByIndex(45), "m45_move");
    EXPECT_EQ(SkinUtils::getDragonTailIdleNameByIndex(12), "m12_wei");
    EXPECT_EQ(SkinUtils::getDragonTailRunNameByIndex(30), "m30_wei2");
    // An index beyond the last skin gives the name of skin 1 instead of building one from the
    // number, which would be "m99_wei2".
    EXPECT_EQ(SkinUtils::getDragonTailRunNameByIndex(99), "m01_wei2");
    EXPECT_EQ(SkinUtils::getLowFloorColorByIndex(1), qv::Color3B(234, 165, 56));
    EXPECT_EQ(SkinUtils::getLowFloorColorByIndex(16), qv::Color3B(222, 229, 252));
    EXPECT_EQ(SkinUtils::getLowFloorColorByIndex(33), qv::Color3B(43, 45, 78));
    EXPECT_EQ(SkinUtils::getLowFloorColorByIndex(45), qv::Color3B(248, 188, 73));
    EXPECT_EQ(SkinUtils::getLowFloorRectNormalName(), "res/skin/body.png");
    EXPECT_EQ(SkinUtils::getLowFloorGapNormalName(), "res/skin/gap.png");
    EXPECT_EQ(SkinUtils::getUpFloorName(), "");
    EXPECT_EQ(SkinUtils::createRateAni(),
              (std::vector<std::string>{"skin/move_00.png", "skin/move_01.png", "skin/move_02.png"}));
}

TEST_F(Skins, TheWornSkinIsStoredAndAnOutOfRangeOneReadsAsSkinOne) {
    for (int stored : {0, 46}) {
        store().setIntegerForKey("skin_index", stored);
        // The current instance would keep the skin it already read. Destroying it after the store
        // is written makes the next getInstance read the new value.
        SkinUtils::destroyInstance();
        SkinUtils* s = SkinUtils::getInstance();
        EXPECT_EQ(s->getDragonHeadIdleName(), "m01_idle");
        EXPECT_EQ(s->getDragonHeadAniName(), "m01_meow");
        EXPECT_EQ(s->getDragonTailIdleName(), "m01_wei");
        EXPECT_EQ(s->getLowFloorColor(), qv::Color3B(234, 165, 56));
        EXPECT_EQ(s->getSkinIndex(), 1);
        EXPECT_EQ(store().getIntegerForKey("skin_index", -1), stored);  // in memory only
    }
    // changeSkin writes through to the store at once, so 23 is there before the instance goes, and
    // a fresh instance reads it back.
    SkinUtils::getInstance()->changeSkin(23);
    EXPECT_EQ(store().getIntegerForKey("skin_index", -1), 23);
    SkinUtils::destroyInstance();
    EXPECT_EQ(SkinUtils::getInstance()->getSkinIndex(), 23);
    EXPECT_EQ(SkinUtils::getInstance()->getDragonHeadMoveName(), "m23_move");
}

TEST_F(Skins, EveryShippedDataSetLoadsWithTheNamesThePlayScreensPlay) {
    SkinUtils* s = SkinUtils::getInstance();
    auto& f = qv::SkeletonFactory::getInstance();
    for (const auto& file : SkinUtils::dataFiles()) {
        // The factory knows a data set by its name without the leading seven characters of the
        // listed path. An entry shorter than that would make substr throw.
        const std::string name = file.substr(7);
        EXPECT_TRUE(f.hasSkeletonData(name)) << name;
        EXPECT_TRUE(f.hasTextureAtlasData(name)) << name;
    }
    // Skins of one group share their data: 1 and 10 both load "m1-10tou". The loop therefore shows
    // that each shared set holds the animations of all its skins, not just those of the first.
    for (int k = 1; k <= SkinUtils::kSkinCount; ++k) {
        qv::SkeletonNode* head = s->builDragonInfo(SkinUtils::getDragonHeadDataName(k));
        qv::SkeletonNode* tail = s->builDragonInfo(SkinUtils::getDragonTailDataName(k));
        // These are assertions that end the test, since both nodes are dereferenced below.
        ASSERT_NE(head, nullptr) << k;
        ASSERT_NE(tail, nullptr) << k;
        for (const auto& a : {SkinUtils::getDragonHeadIdleNameByIndex(k), SkinUtils::getDragonHeadMoveNameByIndex(k),
                              SkinUtils::getDragonHeadAniNameByIndex(k)})
            EXPECT_TRUE(head->hasAnimation(a)) << a;
        for (const auto& a : {SkinUtils::getDragonTailIdleNameByIndex(k), SkinUtils::getDragonTailRunNameByIndex(k)})
            EXPECT_TRUE(tail->hasAnimation(a)) << a;
    }
    // The other sets, with the animations their screens play.
    const struct {
        const char* set;
        std::vector<std::string> animations;
    } others[] = {
        {"daojishi_S", {"newAnimation"}},          {"pifu_Project", {"newAnimation"}},
        {"jxlb_Project", {"libao1", "libao2"}},     {"jiesuan_libao", {"libao1", "libao2"}},
        {"purrloop_logo", {"newAnimation"}},       {"battleicon", {"newAnimation_2"}},
        {"longgu_jiesuanSSS", {"S", "SS", "SSS"}}, {"longgu_jiesuanguang", {"newAnimation"}},
        {"longgu_kaibaoxiang", {"newAnimation", "newAnimation_2"}},
    };
    for (const auto& o : others) {
        qv::SkeletonNode* n = s->builDragonInfo(o.set);
        ASSERT_NE(n, nullptr) << o.set;
        for (const auto& a : o.animations) EXPECT_TRUE(n->hasAnimation(a)) << o.set << " " << a;
    }
    // The countdown's stage ends play from frames 60, 120 and 180 and stop at 200.
    qv::SkeletonNode* countdown = s->builDragonInfo("daojishi_S");
    // The returned flag alone does not tell where the animation stopped, so the frame is read back
    // as well.
    EXPECT_TRUE(countdown->gotoAndStopByFrame("newAnimation", 200));
    EXPECT_EQ(countdown->getCurrentFrame(), 200);
}
