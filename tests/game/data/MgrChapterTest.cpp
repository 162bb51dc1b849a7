/*
 * Follows level numbers through MgrChapter: a chapter and a level in it become one global number,
 * counted across all level files, and that number becomes a file and an index from 0 for the map
 * or the drawn path. The manager counts levels when it is created, so tests write the level files
 * before getInstance and call destroyInstance or init after changing them. The largest column and
 * row belong to the current map, so initMaxInfo follows initCurMapInfo. The DrawnPaths tests go on
 * to what is kept in memory and in the path files when levels are won.
 */
#include <gtest/gtest.h>

#include <limits>

#include "GameDirs.h"
#include "game/data/MgrChapter.h"

using MgrChapterTest = GameDirs;

namespace {
// Chapters are numbered from 1, so the loop includes the last one; without chapters the list is
// empty.
std::vector<int> chapterSizes(const MgrChapter& m) {
    std::vector<int> out;
    for (long c = 1; c <= m.getSumLGChapters(); ++c) out.push_back(m.getLGLevels(static_cast<unsigned long>(c)));
    return out;
}
}  // namespace

TEST_F(MgrChapterTest, CountsOnlyConsecutiveLevelFilesUpToSix) {
    writeLevelFile(1, levelsJson(2));
    writeLevelFile(2, levelsJson(3));
    // There is no file 3, so counting stops at 2 and these four levels are not seen: 2 + 3 = 5.
    writeLevelFile(4, levelsJson(4));
    EXPECT_EQ(MgrChapter::getInstance()->getJsonFileNum(), 2);
    EXPECT_EQ(MgrChapter::getInstance()->getSumLevels(), 5);

    // The living instance keeps its old counts, so it has to go before the new files can be
    // noticed. Seven files are then written, and the seventh is left out.
    MgrChapter::destroyInstance();
    for (int n = 1; n <= 7; ++n) writeLevelFile(n, levelsJson(1));
    EXPECT_EQ(MgrChapter::getInstance()->getJsonFileNum(), 6);
    EXPECT_EQ(MgrChapter::getInstance()->getSumLevels(), 6);
}

TEST_F(MgrChapterTest, ChaptersHoldNineThenFifteenLevels) {
    struct Case {
        int total;
        std::vector<int> sizes;
    };
    // The first chapter takes up to 9 levels, each later one up to 15, and the last holds the
    // rest: 100 is 9 + 6 * 15 + 1, which makes eight chapters.
    const Case cases[] = {
        {1, {1}},
        {8, {8}},
        {9, {9}},
        {10, {9, 1}},
        {24, {9, 15}},
        {25, {9, 15, 1}},
        {100, {9, 15, 15, 15, 15, 15, 15, 1}},
    };
    for (const auto& c : cases) {
        MgrChapter::destroyInstance();
        writeLevelFile(1, levelsJson(c.total));
        const MgrChapter& m = *MgrChapter::getInstance();
        EXPECT_EQ(m.getSumLevels(), c.total);
        EXPECT_EQ(chapterSizes(m), c.sizes) << c.total;
        // Chapter 0 and the chapter after the last hold no levels, so asking for either gives 0.
        EXPECT_EQ(m.getLGLevels(0), 0);
        EXPECT_EQ(m.getLGLevels(c.sizes.size() + 1), 0);
    }
}

TEST_F(MgrChapterTest, NoLevelsMeansNoChapters) {
    writeLevelFile(1, "not json");
    MgrChapter* m = MgrChapter::getInstance();
    EXPECT_EQ(m->getSumLevels(), 0);
    EXPECT_EQ(m->getSumLGChapters(), 0);
    EXPECT_TRUE(logged("error:can not read levels num"));
    // Setting up a map must be harmless when there is no level to find: the cells stay empty and
    // the largest column stays 0.
    m->initCurMapInfo(1, 1);
    m->initMaxInfo();
    EXPECT_TRUE(m->getCopyCoordInfo().empty());
    EXPECT_EQ(m->getMaxCoordX(), 0);
}

TEST_F(MgrChapterTest, ABrokenFileInTheMiddleAddsNoLevels) {
    writeLevelFile(1, levelsJson(20));
    // The file is there, so it counts as one of three and does not end the search as a missing one
    // would, but it adds no levels: 20 + 0 + 5 = 25.
    writeLevelFile(2, "[1,2,3]");
    writeLevelFile(3, levelsJson(5, 3));
    MgrChapter* m = MgrChapter::getInstance();
    EXPECT_EQ(m->getJsonFileNum(), 3);
    EXPECT_EQ(m->getSumLevels(), 25);
    int file = 0, index = 0;
    // File 1 covers 1 to 20 and file 2 covers nothing, so 21 is the first level of file 3.
    ASSERT_TRUE(m->readJsonIndexByLevels(21, file, index));
    EXPECT_EQ(file, 3);
    EXPECT_EQ(index, 0);
    m->initCurMapInfo(2, 12);  // global 21
    ASSERT_FALSE(m->getCopyCoordInfo().empty());
    // Row 3 is the value given to levelsJson for the third file, which shows that the cells came
    // from there.
    EXPECT_EQ(m->getCopyCoordInfo().front(), qv::Vec2(0, 3));
}

TEST_F(MgrChapterTest, ConvertsGlobalNumbersToFilesAndChapters) {
    writeLevelFile(1, levelsJson(20));
    writeLevelFile(2, levelsJson(19));
    const MgrChapter& m = *MgrChapter::getInstance();
    // 20 + 19 = 39 levels, exactly 9 + 15 + 15, so chapter ends and file ends fall in different
    // places.
    ASSERT_EQ(chapterSizes(m), (std::vector<int>{9, 15, 15}));

    struct FileCase {
        int global;
        bool ok;
        int file, index;
    };
    // The cases sit on both sides of each border: 20 is the last level of file 1, 21 the first of
    // file 2, 39 the last of all. The outputs start at -7 so that a failed lookup can be seen to
    // leave them untouched.
    for (const FileCase& c : {FileCase{1, true, 1, 0}, FileCase{20, true, 1, 19}, FileCase{21, true, 2, 0},
                              FileCase{39, true, 2, 18}, FileCase{40, false, -7, -7}, FileCase{0, false, -7, -7},
                              FileCase{-3, false, -7, -7}}) {
        int file = -7, index = -7;
        EXPECT_EQ(m.readJsonIndexByLevels(c.global, file, index), c.ok) << c.global;
        EXPECT_EQ(file, c.file) << c.global;
        EXPECT_EQ(index, c.index) << c.global;
    }
    // The same struct is used again, with its file field now holding the expected chapter. 24 is 9
    // + 15 and so the last level of chapter 2, index 14.
    for (const FileCase& c : {FileCase{9, true, 1, 8}, FileCase{10, true, 2, 0}, FileCase{24, true, 2, 14},
                              FileCase{39, true, 3, 14}, FileCase{40, false, -7, -7}, FileCase{0, false, -7, -7}}) {
        int chapter = -7, index = -7;
        EXPECT_EQ(m.transitionToLgChapterAnIndex(c.global, chapter, index), c.ok) << c.global;
        EXPECT_EQ(chapter, c.file) << c.global;
        EXPECT_EQ(index, c.index) << c.global;
    }
    // The way back adds the sizes of all chapters before the given one: 9 + 1 = 10 here, and 9 +
    // 15 + 15 = 39 for the last level of chapter 3.
    EXPECT_EQ(m.getTransSumLevels(2, 1), 10);
    EXPECT_EQ(m.getTransSumLevels(1, 5), 5);
    EXPECT_EQ(m.getTransSumLevels(3, 15), 39);
    EXPECT_EQ(m.getTransSumLevels(9, 1), 40);  // chapters past the last add nothing
    // Level numbers at the int limits stay there instead of wrapping onto a real level.
    EXPECT_EQ(m.getTransSumLevels(2, std::numeric_limits<int>::max()), std::numeric_limits<int>::max());
    // Only the upper end is held: 9 + 15 = 24 can be added to the smallest int without overflow,
    // while adding 9 to the largest one would wrap to a negative number.
    EXPECT_EQ(m.getTransSumLevels(3, std::numeric_limits<int>::min()), std::numeric_limits<int>::min() + 24);
    int file = -7, index = -7;
    // The capped number is far beyond the 39 levels, so the lookup refuses it.
    EXPECT_FALSE(m.readJsonIndexByLevels(m.getTransSumLevels(2, std::numeric_limits<int>::max()), file, index));
}

TEST_F(MgrChapterTest, CurrentMapAndItsLargestColumnAndRow) {
    // Three members make the count 3, so key "4" is not read and slot 3 is empty. File 1 therefore
    // covers global 1 to 3, and file 2 starts at 4.
    writeLevelFile(1, R"({"1":[[0,0],[4,1],[2,6]],"2":[[0,0]],"4":[[1,1]]})");
    writeLevelFile(2, R"({"1":[[3,3],[3,4]]})");
    MgrChapter* m = MgrChapter::getInstance();
    m->initCurMapInfo(1, 1);
    m->initMaxInfo();
    EXPECT_EQ(m->getCopyCoordInfo(), pts({{0, 0}, {4, 1}, {2, 6}}));
    // The largest column and row are found separately and need not belong to one cell: 4 comes
    // from [4,1] and 6 from [2,6].
    EXPECT_EQ(m->getMaxCoordX(), 4);
    EXPECT_EQ(m->getMaxCoordY(), 6);

    m->initCurMapInfo(1, 4);  // chapters span files: global 4 is file 2, index 0
    m->initMaxInfo();
    EXPECT_EQ(m->getCopyCoordInfo(), pts({{3, 3}, {3, 4}}));

    // Each of these follows a map that had cells, so cells or sizes left over from it would show.
    for (int level : {3, 9, 0, -1}) {  // empty slot, beyond the files, before the first
        m->initCurMapInfo(1, level);
        m->initMaxInfo();
        EXPECT_TRUE(m->getCopyCoordInfo().empty()) << level;
        EXPECT_EQ(m->getMaxCoordX(), 0) << level;
        EXPECT_EQ(m->getMaxCoordY(), 0) << level;
    }
}

// A coordinate no int holds is a bad cell, logged and skipped; one an int holds but no board
// reaches puts the level outside the board limits, refused whole (and kept in its place, empty),
// so the size pass never converts a far-out coordinate.
TEST_F(MgrChapterTest, CellsFarOutsideAnyBoardAreSkipped) {
    // 3000000000 and 1e300 fit no int, so only those cells go and levels 1 and 2 keep the rest. In
    // level 3 the numbers fit an int but not the board, so the whole level is emptied, its good
    // cells included. 16777217 is also the first whole number a float cannot hold exactly.
    writeLevelFile(1, R"({"1":[[0,0],[3000000000,0],[1,2]],"2":[[1e300,0],[2,1]],)"
                      R"("3":[[0,0],[2147483647,0],[0,-2147483648],[16777217,1],[3,1]],"4":[[0,0],[1,0]]})");
    MgrChapter* m = MgrChapter::getInstance();
    const struct {
        int level;
        std::vector<qv::Vec2> cells;
        int maxX, maxY;
    } cases[] = {
        {1, pts({{0, 0}, {1, 2}}), 1, 2},
        {2, pts({{2, 1}}), 2, 1},
        {3, {}, 0, 0},
        {4, pts({{0, 0}, {1, 0}}), 1, 0},
    };
    for (const auto& c : cases) {
        m->initCurMapInfo(1, c.level);
        m->initMaxInfo();
        EXPECT_EQ(m->getCopyCoordInfo(), c.cells) << c.level;
        EXPECT_EQ(m->getMaxCoordX(), c.maxX) << c.level;
        EXPECT_EQ(m->getMaxCoordY(), c.maxY) << c.level;
    }
    EXPECT_TRUE(loggedStartingWith("error: level \"3\" of config/Level1.json is outside the board limits"));
}

TEST_F(MgrChapterTest, AnEmptyLevelIsReadAgainFromItsFile) {
    writeLevelFile(1, R"({"1":[[0,0]],"2":[]})");
    // The manager is created while level 2 is still empty; the file is changed only afterwards,
    // behind its back.
    MgrChapter* m = MgrChapter::getInstance();
    writeLevelFile(1, R"({"1":[[0,0]],"2":[[5,5],[5,6]]})");
    // An empty slot makes the manager go back to the file, so the new cells appear without init or
    // a new instance.
    m->initCurMapInfo(1, 2);
    EXPECT_EQ(m->getCopyCoordInfo(), pts({{5, 5}, {5, 6}}));
}

TEST_F(MgrChapterTest, SingletonStartsAfreshAfterDestroy) {
    writeLevelFile(1, levelsJson(3));
    MgrChapter* first = MgrChapter::getInstance();
    EXPECT_EQ(first, MgrChapter::getInstance());
    writeLevelFile(1, levelsJson(12));
    // The file now holds 12 levels, but the living instance still answers from what it read first;
    // init reads the files again, and so does the first getInstance after a destroy.
    EXPECT_EQ(MgrChapter::getInstance()->getSumLevels(), 3);
    EXPECT_TRUE(MgrChapter::getInstance()->init());
    EXPECT_EQ(MgrChapter::getInstance()->getSumLevels(), 12);
    MgrChapter::destroyInstance();
    writeLevelFile(1, levelsJson(5));
    EXPECT_EQ(MgrChapter::getInstance()->getSumLevels(), 5);
}

TEST_F(MgrChapterTest, ForwardsTheGenericReader) {
    writeLevelFile(1, levelsJson(1));
    // The value comes from a separate config file and has nothing to do with the levels written
    // above.
    writeConfig("match", R"({"passLvNum":12})");
    EXPECT_EQ(MgrChapter::getInstance()->readMatchConfigKeyValue("match", {"passLvNum"}), 12);
}

// ---- drawn paths ----

class DrawnPaths : public GameDirs {
protected:
    // The order matters: the base class prepares the directories the level files go to, and the
    // manager counts the files when it is created. Global 1 to 20 belong to file 1 and 21 to 40 to
    // file 2, so chapter 2 level 12 (9 + 12 = 21) opens file 2.
    void SetUp() override {
        GameDirs::SetUp();
        writeLevelFile(1, levelsJson(20));
        writeLevelFile(2, levelsJson(20));
        m_ = MgrChapter::getInstance();
    }
    // Borrowed from the singleton; a test that calls destroyInstance must fetch it again before
    // using it.
    MgrChapter* m_ = nullptr;
};

TEST_F(DrawnPaths, AWinIsWrittenToThePathFileOfItsLevelFile) {
    // The stored paths are looked for before the new one is written, which is why a first win logs
    // a missing file and still succeeds.
    m_->writeInfoFileByLgInfo(1, 2, pts({{0, 0}, {1, 0}}));
    EXPECT_TRUE(logged("json file is not find"));  // no path file yet
    EXPECT_EQ(pathFileText(1), R"({"2":[[0,0],[1,0]]})");
    m_->writeInfoFileByLgInfo(2, 12, pts({{3.7f, 2.f}}));  // global 21: file 2, key "1"
    EXPECT_EQ(pathFileText(2), R"({"1":[[3,2]]})");
    EXPECT_EQ(m_->getDrawPathInfo(1, 2), pts({{0, 0}, {1, 0}}));
}

TEST_F(DrawnPaths, FirstWinOfARunKeepsEveryStoredPath) {
    writePathFile(1, R"({"1":[[9,9]],"2":[[8,8]],"150":[[7,7]]})");
    // The manager has no paths in memory yet, so it must merge the file's before writing. Writing
    // only the new path would lose keys 1, 2 and 150; instead "3" is put between them in key
    // order.
    m_->writeInfoFileByLgInfo(1, 3, pts({{0, 0}, {0, 1}}));
    EXPECT_EQ(pathFileText(1), R"({"1":[[9,9]],"2":[[8,8]],"3":[[0,0],[0,1]],"150":[[7,7]]})");
    // A path won in this run is newer than the file's.
    m_->writeInfoFileByLgInfo(1, 2, pts({{1, 1}}));
    EXPECT_EQ(pathFileText(1), R"({"1":[[9,9]],"2":[[1,1]],"3":[[0,0],[0,1]],"150":[[7,7]]})");
}

TEST_F(DrawnPaths, StoredPathsAreReadOnDemand) {
    writePathFile(1, R"({"4":[[2,2],[2,3]]})");
    EXPECT_EQ(m_->getDrawPathInfo(1, 4), pts({{2, 2}, {2, 3}}));
    EXPECT_TRUE(m_->getDrawPathInfo(1, 5).empty());
    EXPECT_TRUE(m_->getDrawPathInfo(2, 5).empty());  // file 1, index 13: no path
    EXPECT_TRUE(m_->getDrawPathInfo(9, 1).empty());  // no such level
    log_.clear();
    // Global 21 belongs to file 2, and the log line shows that its own path file was tried, not
    // the one already read for file 1.
    EXPECT_TRUE(m_->getDrawPathInfo(2, 12).empty());  // file 2 has no path file
    EXPECT_TRUE(logged("json file is not find"));
}

TEST_F(DrawnPaths, AFailedWriteLosesNeitherTheFileNorTheNewPath) {
    writePathFile(1, R"({"1":[[9,9]],"2":[[8,8]]})");
    std::filesystem::create_directory(writable_ / "write1.json.tmp");
    m_->writeInfoFileByLgInfo(1, 1, pts({{0, 0}, {1, 0}}));
    EXPECT_EQ(pathFileText(1), R"({"1":[[9,9]],"2":[[8,8]]})");
    // A level without a path makes the file be read again; the unsaved win must survive it.
    EXPECT_TRUE(m_->getDrawPathInfo(1, 3).empty());
    // Memory goes before the file: the file still says [9,9] for this level, while level 2, which
    // was not won in this run, comes from the file.
    EXPECT_EQ(m_->getDrawPathInfo(1, 1), pts({{0, 0}, {1, 0}}));
    EXPECT_EQ(m_->getDrawPathInfo(1, 2), pts({{8, 8}}));
    // Once writing works again the next win stores both.
    std::filesystem::remove(writable_ / "write1.json.tmp");
    m_->writeInfoFileByLgInfo(1, 4, pts({{4, 4}}));
    // Key "1" comes from the win whose write failed, "4" from the new one and "2" from the old
    // file.
    EXPECT_EQ(pathFileText(1), R"({"1":[[0,0],[1,0]],"2":[[8,8]],"4":[[4,4]]})");
}

TEST_F(DrawnPaths, AnUnwritableDirectoryKeepsThePathsInMemory) {
    writeText(root_ / "plainfile", "x");
    // A directory cannot be made below a plain file, so no path file can be created at all.
    qv::FileUtils::getInstance().setWritablePath((root_ / "plainfile" / "sub").string());
    m_->writeInfoFileByLgInfo(1, 1, pts({{0, 0}}));
    EXPECT_TRUE(loggedStartingWith("FileUtils: cannot write"));
    EXPECT_EQ(m_->getDrawPathInfo(1, 1), pts({{0, 0}}));
}

TEST_F(DrawnPaths, ABrokenPathFileIsKeptAsideAndReplacedOnTheNextWin) {
    const auto text = [&](const char* name) { return readText(writable_ / name); };
    writePathFile(1, "{\"1\":[[0,0]");
    m_->writeInfoFileByLgInfo(1, 2, pts({{1, 1}}));
    EXPECT_TRUE(logged("get json data err!"));
    EXPECT_TRUE(loggedStartingWith("error: path file "));
    // Nothing can be taken from the cut-off text, so the new file holds only the new win, and the
    // old text is moved aside unchanged for rescue by hand.
    EXPECT_EQ(pathFileText(1), R"({"2":[[1,1]]})");
    EXPECT_EQ(text("write1.damaged.json"), "{\"1\":[[0,0]");
    // A later damage never goes over the first copy; a sound file is written over as before.
    m_->writeInfoFileByLgInfo(1, 3, pts({{2, 2}}));
    // By now write1.json is the sound file of the win before, so this win sets nothing aside.
    EXPECT_FALSE(std::filesystem::exists(writable_ / "write1.damaged-2.json"));
    // A new instance has no paths in memory, so the next win has to read the damaged file.
    MgrChapter::destroyInstance();
    m_ = MgrChapter::getInstance();
    writePathFile(1, "not json");
    m_->writeInfoFileByLgInfo(1, 4, pts({{3, 3}}));
    EXPECT_EQ(text("write1.damaged.json"), "{\"1\":[[0,0]");
    EXPECT_EQ(text("write1.damaged-2.json"), "not json");
    // Levels 2 and 3 are gone from the new file: they were in memory only in the destroyed
    // instance, and the text now on disk gave nothing back.
    EXPECT_EQ(pathFileText(1), R"({"4":[[3,3]]})");
}

TEST_F(DrawnPaths, PathsBeyondKey150SurviveARewrite) {
    // The instance made in SetUp has counted 20 levels in file 1 and would not notice the 170
    // written now.
    MgrChapter::destroyInstance();
    writeLevelFile(1, levelsJson(170));
    m_ = MgrChapter::getInstance();
    std::string text = "{";
    for (int k = 1; k <= 160; ++k) text += (k > 1 ? "," : "") + ("\"" + std::to_string(k) + "\":[[" + std::to_string(k) + ",0]]");
    writePathFile(1, text + "}");
    m_->writeInfoFileByLgInfo(1, 1, pts({{0, 0}}));
    const std::string after = pathFileText(1);
    EXPECT_NE(after.find(R"("160":[[160,0]])"), std::string::npos);
    // A search that may start only at position 0 tests whether the text begins this way: the new
    // path replaced key "1" and "2" follows unchanged.
    EXPECT_EQ(after.rfind(R"({"1":[[0,0]],"2":[[2,0]],)", 0), 0u);
    // Levels past 150 do not play (150 of the first file and the 20 of the second), but what a
    // path file holds for them is kept.
    EXPECT_EQ(m_->getSumLevels(), 150 + 20);
}

TEST_F(DrawnPaths, ALevelOutsideTheFilesStoresNothing) {
    // The 40 levels fill four chapters, so chapter 99 level 1 becomes global 41, which no file
    // holds.
    m_->writeInfoFileByLgInfo(99, 1, pts({{0, 0}}));
    EXPECT_TRUE(loggedStartingWith("error: no level file holds chapter 99 level 1"));
    // The failed lookup gives no file number, and nothing may be written under a number of 0 in
    // its place.
    EXPECT_FALSE(std::filesystem::exists(writable_ / "write0.json"));
}
