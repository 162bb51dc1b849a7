// The skin gallery in the real game: owned skins in ascending order and the rest locked, wearing
// a skin by tapping it (stored, and the next level's cat wears it), the worn cell taking no tap,
// the locked-cell tip, and damaged or surprising stored values.
#include <stdexcept>

#include "MenuSession.h"
#include "engine/scene/Scene.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/system/UserDefault.h"
#include "game/data/ConfigData.h"
#include "game/play/BoardView.h"
#include "game/play/RectFillPath.h"
#include "game/play/SkinUtils.h"
#include "game/screens/GameLayer.h"
#include "game/screens/SkinCell.h"
#include "game/screens/SkinLayer.h"
#include "game/screens/SkinView.h"

namespace {

// The value the store holds once level 4 is won, so a session begun with it belongs to a player
// who is past the first levels.
const std::string kReturning = "UnlockLeve1_Grade=5";

// The helpers that return a value throw when something is missing, because ASSERT macros work only
// in functions returning void; GoogleTest reports the exception as a failure. They look the page
// and cells up anew on each call, so no pointer is kept across a reopened gallery or a restart.
class SkinGallery : public MenuSession {
protected:
    // The gallery's page; a missing one fails the test.
    static SkinLayer* page() {
        // The cast gives null both for a missing screen and for one of another type, so one check
        // covers the two.
        auto* view = dynamic_cast<SkinView*>(game()->getScreen(kLayerSkin));
        SkinLayer* p = view ? view->getPage(0) : nullptr;
        if (!p) throw std::runtime_error("no skin gallery");
        return p;
    }
    static SkinCell* cell(int i) {
        SkinCell* c = page()->getCell(i);
        if (!c) throw std::runtime_error("no cell " + std::to_string(i));
        return c;
    }
    // Collects in cell order, so comparing the result checks the order of the skins as well as
    // which ones are there.
    static std::vector<int> shown() {
        std::vector<int> skins;
        for (int i = 0; i < SkinLayer::kCellCount; ++i)
            if (cell(i)->isUnlocked()) skins.push_back(cell(i)->getSkin());
        return skins;
    }
    // Goes by way of the main menu, where btn_skin is pressed.
    static void openGallery() {
        game()->jumpToMainLayer();
        ASSERT_TRUE(press("btn_skin"));
        ASSERT_EQ(front(), kLayerSkin);
    }
};

TEST_F(SkinGallery, TwoOwnedSkinsFillTheFirstTwoCellsAndTheRestAreLocked) {
    begin({kReturning, "unlock_skin_list=1,2,"});
    openGallery();
    for (int i = 0; i < SkinLayer::kCellCount; ++i) {
        EXPECT_EQ(cell(i)->isUnlocked(), i < 2) << i;
        EXPECT_EQ(cell(i)->getPos(), i);
        if (i >= 2) {
            EXPECT_FALSE(cell(i)->getHead()) << i;
        }
    }
    EXPECT_EQ(cell(0)->getSkin(), 1);
    EXPECT_EQ(cell(1)->getSkin(), 2);
    EXPECT_EQ(cell(1)->getHead()->getLastAnimationName(), "m02_idle");
    EXPECT_EQ(page()->getOwnedText()->getString(), "2");
    EXPECT_EQ(page()->getTotalText()->getString(), "45");
    // The chosen value is a cell index, not a skin number: skin 1 sits in cell 0.
    EXPECT_EQ(page()->getChosen(), 0);  // skin 1 is worn
    EXPECT_TRUE(cell(0)->isChosenShown());
}

TEST_F(SkinGallery, OwnedSkinsComeInAscendingOrder) {
    begin({kReturning, "unlock_skin_list=1,2,30,"});
    openGallery();
    EXPECT_EQ(shown(), (std::vector<int>{1, 2, 30}));
    std::vector<int> won{7};
    // Skin 7 is won after skin 30 is already owned, yet must be shown between 2 and 30, which
    // moves 30 from cell 2 to cell 3.
    ConfigData::getInstance()->updateOnlinePresent(0, 0, won);
    game()->jumpToMainLayer();
    ASSERT_TRUE(press("btn_skin"));
    EXPECT_EQ(shown(), (std::vector<int>{1, 2, 7, 30}));
    EXPECT_EQ(cell(2)->getHead()->getLastAnimationName(), "m07_idle");
    // One head file serves ten skins, and 30 is the last of its range.
    EXPECT_EQ(cell(3)->getHead()->getDataName(), "m21-30tou");
}

TEST_F(SkinGallery, ATappedSkinIsWornStoredAndTheNextLevelsCatWearsIt) {
    begin({kReturning, "unlock_skin_list=1,2,"});
    openGallery();
    tapNode(cell(1)->getButton());
    // The store and the live value are checked separately: the first has to survive a restart, the
    // second is what the running game uses.
    EXPECT_EQ(qv::UserDefault::getInstance().getIntegerForKey("skin_index", 0), 2);
    EXPECT_EQ(SkinUtils::getInstance()->getSkinIndex(), 2);
    EXPECT_EQ(page()->getChosen(), 1);
    EXPECT_TRUE(cell(1)->isChosenShown());
    EXPECT_FALSE(cell(0)->isChosenShown());
    EXPECT_EQ(cell(1)->getHead()->getLastAnimationName(), "m02_move");
    EXPECT_EQ(cell(1)->getTail()->getLastAnimationName(), "m02_wei2");

    // The worn cell takes no tap: tapping it again changes nothing.
    tapNode(cell(1)->getButton());
    EXPECT_EQ(page()->getChosen(), 1);
    EXPECT_TRUE(cell(1)->isChosenShown());
    EXPECT_FALSE(cell(1)->getButton()->isTouchEnabled());

    ASSERT_TRUE(press("btn_home"));
    ASSERT_TRUE(press("btn_play"));
    seconds(0.5);
    ASSERT_EQ(front(), kLayerGame);
    auto* play = dynamic_cast<GameLayer*>(game()->getScreen(kLayerGame));
    ASSERT_TRUE(play);
    BoardView& board = play->getBoard();
    ASSERT_TRUE(board.head());
    ASSERT_TRUE(board.tail());
    EXPECT_EQ(board.head()->getDataName(), "m1-10tou");
    // Only the skin's prefix is compared, since the animation playing at this moment does not
    // matter here.
    EXPECT_EQ(board.head()->getLastAnimationName().substr(0, 3), "m02");
    EXPECT_EQ(board.tail()->getLastAnimationName().substr(0, 3), "m02");
    EXPECT_EQ(SkinUtils::getInstance()->getLowFloorColor(), qv::Color3B(129, 132, 134));

    // After a restart the stored skin is still worn.
    end();
    // Nothing is set this time, so a worn skin of 2 can only come from what the first session
    // stored.
    begin({});
    EXPECT_EQ(SkinUtils::getInstance()->getSkinIndex(), 2);
}

TEST_F(SkinGallery, ALockedCellShowsTheLockedTipOnly) {
    begin({kReturning, "unlock_skin_list=1,2,"});
    openGallery();
    // Counts the tips instead of looking for one, so a tap that opened two would fail.
    const auto dialogs = [] {
        int n = 0;
        for (qv::Node* c : qv::Director::getInstance()->getRunningScene()->getChildren())
            if (c->getName() == "dialogTip") ++n;
        return n;
    };
    EXPECT_EQ(dialogs(), 0);
    tapNode(cell(5)->getButton());
    EXPECT_EQ(dialogs(), 1);
    EXPECT_EQ(SkinUtils::getInstance()->getSkinIndex(), 1);
    EXPECT_EQ(page()->getChosen(), 0);
}

TEST_F(SkinGallery, AWornSkinNotOwnedShowsTheFirstCellChosenAndKeepsTheWornSkin) {
    begin({kReturning, "unlock_skin_list=1,2,", "skin_index=30"});
    openGallery();
    // Skin 30 has no cell here, so the mark falls back to cell 0. That is display only: opening
    // the gallery must not overwrite the worn skin.
    EXPECT_EQ(page()->getChosen(), 0);
    EXPECT_TRUE(cell(0)->isChosenShown());
    EXPECT_EQ(SkinUtils::getInstance()->getSkinIndex(), 30);
}

// Of 0,2,99,2,1,46 the values 0, 99 and 46 lie outside the 45 skins and the second 2 is a repeat;
// 2 and 1 remain and are sorted. The owned count follows this cleaned list, so it reads 2 and not
// 6.
TEST_F(SkinGallery, DamagedOwnedListsShowOnlyRealSkinsOnce) {
    begin({kReturning, "unlock_skin_list=0,2,99,2,1,46,"});
    openGallery();
    EXPECT_EQ(shown(), (std::vector<int>{1, 2}));
    EXPECT_EQ(page()->getOwnedText()->getString(), "2");
}

// A plain TEST, because scrollPercent is static and needs no running game. The range is 15 * 227 +
// 180 - 1034 = 2551.
TEST(SkinGalleryScroll, ShowsTheLastOwnedRowAndNeverDividesByNothing) {
    // 15 rows of 227 and a last row of 180 in a list of 1034: 2551 of scroll range.
    EXPECT_FLOAT_EQ(SkinLayer::scrollPercent(2, 227.f, 180.f, 1034.f), 60.f / 2551.f * 100.f);
    // 8 * 227 + 60 = 1876 of 2551, about 73.5 percent.
    EXPECT_FLOAT_EQ(SkinLayer::scrollPercent(30, 227.f, 180.f, 1034.f), (227.f * 8.f + 60.f) / 2551.f * 100.f);
    EXPECT_FLOAT_EQ(SkinLayer::scrollPercent(45, 227.f, 180.f, 1034.f), 100.f);
    // With nothing owned the result is the same as for the first row, not a negative position.
    EXPECT_FLOAT_EQ(SkinLayer::scrollPercent(0, 227.f, 180.f, 1034.f), 60.f / 2551.f * 100.f);
    // A list taller than all its rows does not scroll.
    EXPECT_FLOAT_EQ(SkinLayer::scrollPercent(45, 227.f, 180.f, 4000.f), 0.f);
    // The list is exactly as tall as its content, 3585, so the range is 0 and a plain division
    // would not give a usable percentage.
    EXPECT_FLOAT_EQ(SkinLayer::scrollPercent(45, 227.f, 180.f, 227.f * 15.f + 180.f), 0.f);
}

}  // namespace
