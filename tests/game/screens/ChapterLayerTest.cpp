// The real level select in the real game scene, on the shell fixture's own level files (100
// levels: chapters of 9, 15 x 6 and 1), for what the runner cannot reach: a book without
// levels, the arrows' own bounds and what leaving the screen does to a turn under way.
#include <gtest/gtest.h>

#include "engine/scene/LabelAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "game/data/MgrChapter.h"
#include "game/screens/ChapterLayer.h"
#include "game/screens/DrawElemt.h"
#include "game/screens/MiniLayer.h"
#include "game/screens/TopTouchLayer.h"
#include "game/shell/ShellFixture.h"

namespace {

class ChapterLayerTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        qv::FileUtils::getInstance().addSearchPath(std::string(QV_BINARY_DIR) + "/assets-gen");
        fake<FakeScreen>(kLayerMain, "main");
        fake<FakePlayScreen>(kLayerGame, "game");
    }
    ChapterLayer* start() {
        GameScene* scene = startScene();
        scene->closeLoading();
        seconds(0.6f);  // the level select is made and parked hidden
        return dynamic_cast<ChapterLayer*>(scene->getScreen(kLayerChapter));
    }
    ChapterLayer* open(int chapter) {
        GameScene::getSharedLayer()->jumpToLevelLayer(chapter);
        frame();
        return dynamic_cast<ChapterLayer*>(GameScene::getSharedLayer()->getScreen(kLayerChapter));
    }
    void drag(float fromX, float toX) {
        dispatcher()->handleTouchBegan(1, {fromX, 700.f});
        dispatcher()->handleTouchMoved(1, {(fromX + toX) / 2.f, 700.f});
        dispatcher()->handleTouchMoved(1, {toX, 700.f});
        dispatcher()->handleTouchEnded(1, {toX, 700.f});
    }
};

TEST_F(ChapterLayerTest, IsMadeAtHalfASecondParkedHiddenAndDeaf) {
    ChapterLayer* select = start();
    ASSERT_TRUE(select);
    EXPECT_FALSE(select->isVisible());
    EXPECT_FALSE(select->getTouchLayer()->isListening());
    EXPECT_EQ(select->getCurChapter(), 1);
    open(2);
    EXPECT_TRUE(select->isVisible());
    EXPECT_TRUE(select->getTouchLayer()->isListening());
}

TEST_F(ChapterLayerTest, ABookWithoutLevelsShowsOneEmptyPage) {
    writeLevelFile(1, "{}");
    MgrChapter::destroyInstance();
    ConfigData::destroyInstance();
    ASSERT_TRUE(start());
    ChapterLayer* select = open(1);
    ASSERT_TRUE(select);
    EXPECT_EQ(select->getHighestChapter(), 0);
    EXPECT_EQ(select->getCurChapter(), 1);
    MiniLayer* page = select->getCurrentPage();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->getTiles().empty());
    EXPECT_FLOAT_EQ(page->getList()->getScrollOffset(), 0.f);
    drag(600.f, 100.f);
    seconds(0.5f);
    EXPECT_FLOAT_EQ(select->getStripX(), select->getRestX(1));
    EXPECT_EQ(select->getCurChapter(), 1);
}

TEST_F(ChapterLayerTest, TheArrowsNeverTurnPastEitherEnd) {
    ASSERT_TRUE(start());
    ChapterLayer* select = open(7);
    ASSERT_TRUE(select);
    select->jumpToPageByOffV(+1);  // to 8, the last
    select->jumpToPageByOffV(+1);  // finishes the first turn, then has nowhere to go
    seconds(0.5f);
    EXPECT_EQ(select->getCurChapter(), 8);
    EXPECT_FALSE(select->isSettling());
    open(1);
    select->jumpToPageByOffV(-1);
    seconds(0.5f);
    EXPECT_EQ(select->getCurChapter(), 1);
    EXPECT_FLOAT_EQ(select->getStripX(), select->getRestX(1));
}

TEST_F(ChapterLayerTest, LeavingDuringATurnSettlesIt) {
    ASSERT_TRUE(start());
    ChapterLayer* select = open(3);
    ASSERT_TRUE(select);
    drag(600.f, 200.f);  // to 4: the strip is on its way to the last panel
    EXPECT_TRUE(select->isSettling());
    GameScene::getSharedLayer()->jumpToMainLayer();
    EXPECT_FALSE(select->isSettling());
    EXPECT_EQ(select->getCurChapter(), 4);
    EXPECT_EQ(select->getSlot(), 2);
    const MiniLayer* page = select->getCurrentPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->getChapter(), 4);
    EXPECT_FALSE(select->isVisible());
}

TEST_F(ChapterLayerTest, ASolvedLastLevelIsDrawnFromItsPathFileWithItsStars) {
    // Level 9 closes chapter 1; the play screen stores its path and the result its grade.
    store().setIntegerForKey("UnlockLeve1_Grade", 9);
    store().setStringForKey("evalue_chapter_1", "1-3,2-3,3-3,4-3,5-3,6-3,7-3,8-3,9-2,");
    ConfigData::destroyInstance();
    ConfigData* data = ConfigData::getInstance();
    data->preEnterGame(1, 9);
    data->updateOneMoreGrade(data->getCopyCoordInfo());
    ASSERT_TRUE(start());
    ChapterLayer* select = open(1);
    ASSERT_TRUE(select);
    MiniLayer* page = select->getCurrentPage();
    ASSERT_TRUE(page);
    ASSERT_EQ(page->getTiles().size(), 9u);
    const DrawElemt* tile = page->getTiles()[8];
    EXPECT_TRUE(tile->isUnlocked());
    // Ten cells in two rows of the snake: along the row, up, back along the next.
    EXPECT_EQ(tile->getPathRectCount(), 3);
    EXPECT_TRUE(tile->isOpenLook());  // the chapter's last level, solved: no newest-level marker
    EXPECT_FALSE(tile->hasMarker());
    EXPECT_EQ(tile->getShownStars(), 2);
}

TEST_F(ChapterLayerTest, BuyingAChapterRewritesTheCoinsOnTheLockedPagesBesideIt) {
    store().setStringForKey("unlock_chapter_list", "1,2,3,4,");
    store().setIntegerForKey("UnlockLevel", 4);
    store().setIntegerForKey("coin_cat_num", 3000);
    ConfigData::destroyInstance();
    ASSERT_TRUE(start());
    ChapterLayer* select = open(5);
    ASSERT_TRUE(select);
    MiniLayer* five = select->getPage(1);
    MiniLayer* six = select->getPage(2);
    ASSERT_TRUE(five && six && six->getCoinsLabel() && six->getPriceLabel());
    EXPECT_EQ(six->getCoinsLabel()->getString(), "3000");
    EXPECT_EQ(six->getPriceLabel()->getString(), "2700");
    five->onClickEvt(five->getCoinsButton());
    EXPECT_FALSE(five->isLockShown());
    EXPECT_EQ(ConfigData::getInstance()->getCoinCat(), 600);
    EXPECT_EQ(six->getCoinsLabel()->getString(), "600");
}

}  // namespace
