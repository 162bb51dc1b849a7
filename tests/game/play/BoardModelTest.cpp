/*
 * Plays BoardModel without a screen: touches and hint requests go in, and the model answers
 * through BoardHooks, which Recorder turns into short text lines. Most tests compare those lines
 * in exact order and then read the model's path, cells and hint state. The Board fixture owns both
 * objects; begin() and take() empty the record, so an expected list covers just the calls made
 * since then. Hint arrows need a second step, because the model only announces them as due and
 * waits to be told that they are shown, which landArrows() does in place of the screen.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game/play/BoardGeometry.h"
#include "game/play/BoardModel.h"

namespace {

std::string fmt(const char* f, double a, double b = 0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, f, a, b);
    return buf;
}

// Writes every hook call as one short line, so a test can check the exact order.
struct Recorder : BoardHooks {
    std::vector<std::string> calls;
    // Copy of the path handed over at the win, since the text line records no points.
    std::vector<qv::Vec2> wonPath;

    void onPlayEffect(int kind) override { calls.push_back(fmt("effect %.0f", kind)); }
    void onCellForwardShow(std::size_t cell, float d) override { calls.push_back(fmt("forward %.0f %.2f", cell, d)); }
    void onCellShow(std::size_t cell, float d) override { calls.push_back(fmt("show %.0f %.2f", cell, d)); }
    void onCellLookChanged(std::size_t cell) override { calls.push_back(fmt("look %.0f", cell)); }
    // Records the length of the path, not its points; tests that care about the points read
    // getPath().
    void onRedrawBody(const std::vector<qv::Vec2>& path) override { calls.push_back(fmt("body %.0f", path.size())); }
    void onTurnTail(float degrees) override { calls.push_back(fmt("tail %.0f", degrees)); }
    void onStepShown() override { calls.push_back("stepShown"); }
    void onHintWithdrawn() override { calls.push_back("hintWithdrawn"); }
    void onRecoveredToStart() override { calls.push_back("recovered"); }
    void onWinReached(const std::vector<qv::Vec2>& path) override {
        calls.push_back("win");
        wonPath = path;
    }
    void onWinBoardCleared() override { calls.push_back("cleared"); }
    void onCellRegrow(std::size_t cell, float d) override { calls.push_back(fmt("regrow %.0f %.2f", cell, d)); }
    // Three numbers are joined from two calls because fmt takes two at most. The text must keep
    // starting with "arrow " and the cell, as arrowsDue() and landArrows() parse it.
    void onHintArrowDue(std::size_t cell, float angle, float delay) override {
        calls.push_back(fmt("arrow %.0f %.0f", cell, angle) + fmt(" %.1f", delay));
    }
    // The different first word keeps arrows shown at once out of arrowsDue() and landArrows().
    void onHintArrowShown(std::size_t cell, float angle) override {
        calls.push_back(fmt("arrowNow %.0f %.0f", cell, angle));
    }
    void onHintCharged() override { calls.push_back("charged"); }
    void onHintVideoWanted() override { calls.push_back("video"); }

    // Returns the lines and leaves the record empty, so the next check starts afresh.
    std::vector<std::string> take() { return std::exchange(calls, {}); }
};

using Calls = std::vector<std::string>;

// The space in the prefix matters: "arrow 1 90 0.0" counts, "arrowNow 1 90" does not.
long arrowsDue(const Calls& calls) {
    return std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("arrow ", 0) == 0; });
}

// A single row of n cells, solved from left to right. One free cell at its end is enough to keep a
// level from being won.
std::vector<qv::Vec2> row(int n) {
    std::vector<qv::Vec2> m;
    for (int i = 0; i < n; ++i) m.emplace_back(static_cast<float>(i), 0.f);
    return m;
}

// A 3 x 3 board whose solution snakes up from the bottom left.
const std::vector<qv::Vec2> kSnake = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}, {0, 2}, {1, 2}, {2, 2}};

class Board : public ::testing::Test {
protected:
    // Scale 1 with the origin at 0: the cell at (c, r) is centred on (143c, 143r).
    void begin(const std::vector<qv::Vec2>& map) {
        // Whatever the model reports while it sets up the level is dropped on the next line, so
        // tests see only what follows.
        model.beginLevel(map, 1.f, {0, 0});
        rec.calls.clear();
    }
    static qv::Vec2 at(float c, float r) { return {143.f * c, 143.f * r}; }

    // Like the engine: moves and the end reach only a touch that began took.
    bool drag(std::initializer_list<qv::Vec2> points) {
        auto it = points.begin();
        // A refused first touch drops the remaining points too. The winning touch is also refused,
        // so false does not prove that nothing happened.
        if (!model.touchBegan(*it)) return false;
        for (++it; it != points.end(); ++it) model.touchMoved(*it);
        model.touchEnded();
        return true;
    }

    std::vector<qv::Vec2> path(std::initializer_list<std::pair<float, float>> list) {
        std::vector<qv::Vec2> out;
        for (const auto& [x, y] : list) out.emplace_back(x, y);
        return out;
    }

    // What must hold after every event while the level is played.
    void expectConsistent() const {
        // Asserted first because front() and back() below need a point. The checks suit a level in
        // play; after a win the path is kept while the covered flags are cleared, and the last one
        // would fail.
        const auto& p = model.getPath();
        const auto& cells = model.getCells();
        ASSERT_FALSE(p.empty());
        EXPECT_EQ(p.front(), model.getMap().front());
        EXPECT_LE(p.size(), cells.size());
        // The head index counts cells in map order, not along the path, so it is checked through
        // the cell's point.
        EXPECT_EQ(cells[static_cast<std::size_t>(model.getHeadIndex())].point, p.back());
        // Neighbouring path points differ by one step along one axis: (1, 0) to (1, 1) gives 0 + 1
        // = 1, while a diagonal would give 2.
        for (std::size_t i = 1; i < p.size(); ++i)
            EXPECT_FLOAT_EQ(std::abs(p[i].x - p[i - 1].x) + std::abs(p[i].y - p[i - 1].y), 1.f) << i;
        for (const auto& c : cells)
            EXPECT_EQ(c.covered, std::find(p.begin(), p.end(), c.point) != p.end()) << c.column << "," << c.row;
    }

    // The screen shows every arrow the model made due, as the delays run out.
    void landArrows() {
        // take() also throws away the other recorded calls, so anything a test wants to compare
        // must be read before the arrows land.
        for (const auto& c : rec.take()) {
            unsigned cell = 0;
            // sscanf gives 1 only if a number follows the word, so lines such as "arrowNow 1 90"
            // and "look 1" are skipped.
            if (std::sscanf(c.c_str(), "arrow %u", &cell) == 1) model.setCellHintShown(cell, true);
        }
    }
    int arrowsShown() const {
        return static_cast<int>(std::count_if(model.getCells().begin(), model.getCells().end(),
                                              [](const BoardCell& c) { return c.hintShown; }));
    }
    // What putting the cat back on the start of a board of n cells reports.
    static Calls recovered(int n) {
        // The start cell, the body and the return come first, then a look for every other cell,
        // whether or not it changed.
        Calls out = {"look 0", "body 1", "recovered"};
        for (int i = 1; i < n; ++i) out.push_back(fmt("look %.0f", i));
        return out;
    }

    // Declared before the model, which keeps a pointer to it: members are built in this order and
    // destroyed in reverse, so the recorder outlives the model.
    Recorder rec;
    BoardModel model{&rec};
};

// A 5 x 4 board whose solution snakes up row by row.
std::vector<qv::Vec2> snake20() {
    // Odd rows run backwards so that consecutive cells touch. Cell 4 is (4, 0), cell 5 is (4, 1)
    // above it, and cell 9 is (0, 1).
    std::vector<qv::Vec2> m;
    for (int r = 0; r < 4; ++r)
        for (int i = 0; i < 5; ++i) m.emplace_back(static_cast<float>(r % 2 ? 4 - i : i), static_cast<float>(r));
    return m;
}

}  // namespace

TEST_F(Board, BeginLevelPutsTheCatOnTheStartCell) {
    EXPECT_EQ(model.getState(), BoardModel::kStateIdle);
    EXPECT_FALSE(model.touchBegan(at(0, 0)));
    // Set before the level begins to show that beginLevel resets the hint count to 0.
    model.setHintCount(2);
    begin(kSnake);
    EXPECT_EQ(model.getState(), BoardModel::kStatePlaying);
    EXPECT_EQ(model.getPath(), path({{0, 0}}));
    EXPECT_EQ(model.getHeadIndex(), 0);
    EXPECT_EQ(model.getHintCount(), 0);
    expectConsistent();
    EXPECT_FLOAT_EQ(model.getCells()[4].centre.x, 143.f);
}

// With no cells there is no head, so the index is -1, and each entry point called here must return
// without reporting anything.
TEST_F(Board, AnEmptyLevelTakesNoTouchAndIsNeverWon) {
    begin({});
    EXPECT_EQ(model.getHeadIndex(), -1);
    EXPECT_FALSE(model.touchBegan(at(0, 0)));
    model.touchMoved(at(0, 0));
    model.touchEnded();
    model.recoverToOrginal();
    model.setAllNextPoint();
    EXPECT_TRUE(model.removePartPath().empty());
    EXPECT_FALSE(model.checkWin());
    EXPECT_TRUE(rec.calls.empty());
}

TEST_F(Board, NeighboursOfTheHeadAreTheFourOrthogonalPoints) {
    EXPECT_FALSE(model.isLinkPoint({1, 0}));  // no head yet
    begin(kSnake);
    // The first point is a neighbour of the start and already steps there, so the two touches give
    // a path of three points.
    drag({at(1, 0), at(1, 1)});  // head at (1, 1)
    ASSERT_EQ(model.getPath().back(), qv::Vec2(1, 1));
    struct Case {
        int x, y;
        bool link;
    };
    // (1, 0) is part of the body and still counts as linked: the test is about distance, not about
    // whether a cell is free. (0, 0) is on the path too, but diagonal to the head.
    for (const Case& c : {Case{0, 1, true}, Case{2, 1, true}, Case{1, 0, true}, Case{1, 2, true},
                          Case{1, 1, false}, Case{2, 2, false}, Case{0, 0, false}, Case{3, 1, false},
                          Case{1, -1, false}}) {
        EXPECT_EQ(model.isLinkPoint({static_cast<float>(c.x), static_cast<float>(c.y)}), c.link) << c.x << "," << c.y;
        EXPECT_EQ(model.isFilledDirLink(c.x, c.y), c.link) << c.x << "," << c.y;
    }
}

TEST_F(Board, TouchAreasWidenTowardTheHeadOnly) {
    // The start in the middle, its four neighbours in the map order down, up, left, right.
    begin({{1, 1}, {1, 0}, {1, 2}, {0, 1}, {2, 1}, {0, 0}});
    // The head covers 76 to 211 on both axes. The right neighbour would normally start at 219;
    // widened it starts at 212 and still ends at 354, so its far edge does not move.
    const qv::Rect expected[] = {
        {76, 76, 135, 135},   // the head itself, covered: normal
        {76, -67, 135, 142},  // below the head: reaches up
        {76, 212, 135, 142},  // above: reaches down
        {-67, 76, 142, 135},  // left: reaches right
        {212, 76, 142, 135},  // right: reaches left
        {-67, -67, 135, 135}, // diagonal: normal
    };
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(model.checkRect(i), expected[i]) << i;
    // An index past the last cell gives an empty rectangle.
    EXPECT_EQ(model.checkRect(6), qv::Rect());

    // However the areas widen, no point lies in two of them; the gap to the head stays 1s wide.
    for (float x = -80; x <= 360; x += 1.f) {
        for (float y = -80; y <= 360; y += 1.f) {
            int hits = 0;
            // Adds up how many of the areas contain the point; two at once would make the touched
            // cell ambiguous.
            for (std::size_t i = 0; i < model.getCellCount(); ++i) hits += model.checkRect(i).containsPoint({x, y});
            ASSERT_LE(hits, 1) << x << "," << y;
        }
    }
    // 211.5 falls between the head's edge at 211 and the right neighbour's at 212, so it belongs
    // to neither.
    EXPECT_EQ(model.hitCell({211.5f, 143}), -1);
    EXPECT_EQ(model.hitCell({212.f, 143}), 4);
}

TEST_F(Board, ATouchInAGapIsNotTaken) {
    begin(kSnake);
    // With the head on (0, 0), cell 1 ends at 211 and cell 2 starts at 219, so x = 215 hits
    // nothing. The later points lie on cells but are not delivered.
    EXPECT_FALSE(drag({{215, 0}, at(1, 0), at(2, 0)}));
    EXPECT_EQ(model.getPath(), path({{0, 0}}));
    EXPECT_TRUE(rec.calls.empty());
}

TEST_F(Board, BeganOnAFarFreeCellShowsTheNextStepsThenAMoveSteps) {
    begin(kSnake);
    // (2, 0) is two steps from the head, so the touch is taken without moving the cat.
    EXPECT_TRUE(model.touchBegan(at(2, 0)));
    // The head's free neighbours in the order right, left, up, down.
    EXPECT_EQ(rec.take(), (Calls{"effect 3", "look 1", "look 5"}));
    EXPECT_TRUE(model.getCells()[1].marked);
    EXPECT_TRUE(model.getCells()[5].marked);
    EXPECT_EQ(model.getPath(), path({{0, 0}}));

    model.touchMoved(at(1, 0));
    // A moved step clears the marks, then turns the tail before drawing the body.
    EXPECT_EQ(rec.take(), (Calls{"look 1", "look 5", "forward 1 0.10", "effect 3", "tail -90", "body 2", "stepShown"}));
    EXPECT_EQ(model.getPath(), path({{0, 0}, {1, 0}}));
    EXPECT_FALSE(model.getCells()[5].marked);
    expectConsistent();
}

TEST_F(Board, BeganOnANeighbourStepsDrawingTheBodyFirst) {
    begin(kSnake);
    EXPECT_TRUE(model.touchBegan(at(0, 1)));
    // Effect 3 sounds twice, once for the touch and once for the step. The body is drawn before
    // the tail turns, the reverse of a step made by a move.
    EXPECT_EQ(rec.take(), (Calls{"effect 3", "forward 5 0.10", "effect 3", "body 2", "tail 180", "stepShown"}));
    EXPECT_TRUE(model.getCells()[5].covered);
    // The tail turns only while the cat is two cells long.
    model.touchMoved(at(0, 2));
    EXPECT_EQ(rec.take(), (Calls{"forward 6 0.10", "effect 3", "body 3", "stepShown"}));
}

TEST_F(Board, DiagonalAndDistantMovesOnlyShowTheNextSteps) {
    begin(kSnake);
    ASSERT_TRUE(model.touchBegan(at(1, 0)));
    rec.take();
    model.touchMoved(at(2, 1));  // diagonal from the head
    model.touchMoved(at(1, 2));  // two rows up
    EXPECT_EQ(model.getPath(), path({{0, 0}, {1, 0}}));
    // From the head at (1, 0) the free neighbours are cells 2 and 4; (0, 0) is covered and left
    // out. The second move finds both marked and reports nothing.
    EXPECT_EQ(rec.take(), (Calls{"look 2", "look 4"}));  // right then up; already marked the second time
    model.touchEnded();
    // Setting and clearing a mark report the same line, so the flags are checked as well.
    EXPECT_EQ(rec.take(), (Calls{"look 2", "look 4"}));
    for (const auto& c : model.getCells()) EXPECT_FALSE(c.marked);
}

TEST_F(Board, TouchingTheStartPullsTheWholeCatBackOldHeadFirst) {
    begin(kSnake);
    drag({at(1, 0), at(2, 0), at(2, 1), at(1, 1)});
    ASSERT_EQ(model.getPath().size(), 5u);
    rec.take();
    EXPECT_TRUE(model.touchBegan(at(0, 0)));
    // Cells are given back from the old head towards the start, each taking 0.02 s longer than the
    // one before, and the body is redrawn once at the end.
    EXPECT_EQ(rec.take(), (Calls{"show 4 0.10", "show 3 0.12", "show 2 0.14", "show 1 0.16", "body 1"}));
    EXPECT_EQ(model.getPath(), path({{0, 0}}));
    expectConsistent();
}

TEST_F(Board, TouchingTheHeadChangesNothing) {
    begin(kSnake);
    drag({at(1, 0), at(2, 0)});
    rec.take();
    EXPECT_TRUE(model.touchBegan(at(2, 0)));
    // Nothing is given back, but the touch is taken and the body is redrawn, so the drag can go on
    // from the head.
    EXPECT_EQ(rec.take(), (Calls{"body 3"}));
    EXPECT_EQ(model.getPath().size(), 3u);
}

TEST_F(Board, RemovePartPathReportsWhatWasCut) {
    begin(kSnake);
    drag({at(1, 0), at(2, 0), at(2, 1)});
    model.touchBegan(at(1, 0));
    EXPECT_EQ(model.getPath(), path({{0, 0}, {1, 0}}));
    // Steps to (2, 0) again so that the path has three points and its head has a predecessor.
    drag({at(2, 0)});
    // With nothing left to cut only the head and the point before it remain in the answer,
    // or (-1, -1) for the start.
    ASSERT_TRUE(model.touchBegan(at(2, 0)));
    EXPECT_EQ(model.removePartPath(), path({{2, 0}, {1, 0}}));
    // This touch cuts the path itself, so the call below finds just the start. (-1, -1) stands in
    // for the missing previous point.
    model.touchBegan(at(0, 0));
    EXPECT_EQ(model.removePartPath(), path({{0, 0}, {-1, -1}}));
}

TEST_F(Board, AMoveOverABodyCellNextToTheHeadCutsToIt) {
    begin(kSnake);
    drag({at(1, 0), at(2, 0), at(2, 1), at(1, 1)});
    rec.take();
    ASSERT_TRUE(model.touchBegan(at(1, 1)));
    rec.take();
    model.touchMoved(at(0, 0));  // a body cell that is not next to the head: ignored
    EXPECT_TRUE(rec.calls.empty());
    model.touchMoved(at(1, 0));  // next to the head though not the previous cell
    // The head (1, 1) touches (1, 0), which is three places back in the path, so cells 4, 3 and 2
    // are released. The path is then two cells long, hence the tail turn.
    EXPECT_EQ(rec.take(), (Calls{"show 4 0.10", "show 3 0.12", "show 2 0.14", "tail -90", "body 2", "effect 3"}));
    EXPECT_EQ(model.getPath(), path({{0, 0}, {1, 0}}));
    expectConsistent();
}

TEST_F(Board, PopBackDurationsGrowBy20msUpTo300) {
    // Thirteen cells for a path of twelve: the free cell at the end keeps the drag from winning.
    begin(row(13));
    ASSERT_TRUE(model.touchBegan(at(1, 0)));
    for (int i = 2; i < 12; ++i) model.touchMoved(at(static_cast<float>(i), 0));
    model.touchEnded();
    ASSERT_EQ(model.getPath().size(), 12u);
    rec.take();

    // The path reaches cell 11 and cell 4 stays, so 11 down to 5 are released. The seventh takes
    // 0.10 + 6 * 0.02 = 0.22 s.
    model.touchBegan(at(4, 0));  // seven cells given back
    Calls shows = rec.take();
    shows.erase(shows.end() - 1);  // the redraw
    EXPECT_EQ(shows, (Calls{"show 11 0.10", "show 10 0.12", "show 9 0.14", "show 8 0.16", "show 7 0.18",
                            "show 6 0.20", "show 5 0.22"}));

    drag({at(5, 0), at(6, 0), at(7, 0), at(8, 0), at(9, 0), at(10, 0), at(11, 0)});
    rec.take();
    model.touchBegan(at(0, 0));  // eleven cells given back: the last ones take 0.3 s
    const Calls all = rec.take();
    // The tenth cell takes 0.10 + 9 * 0.02 = 0.28 s and the eleventh reaches the 0.30 s limit. The
    // twelfth line is the redraw.
    EXPECT_EQ(all[9], "show 2 0.28");
    EXPECT_EQ(all[10], "show 1 0.30");
    EXPECT_EQ(all.size(), 12u);
}

TEST_F(Board, EnteringTheLastFreeCellWinsAtOnce) {
    begin(row(3));
    ASSERT_TRUE(model.touchBegan(at(1, 0)));
    rec.take();
    model.touchMoved(at(2, 0));
    // The step is reported in full before the win, so the last piece of the body is shown before
    // the board is cleared.
    EXPECT_EQ(rec.take(),
              (Calls{"forward 2 0.10", "effect 3", "body 3", "stepShown", "effect 2", "win", "cleared"}));
    EXPECT_EQ(model.getState(), BoardModel::kStateWon);
    EXPECT_EQ(rec.wonPath, row(3));
    for (const auto& c : model.getCells()) EXPECT_FALSE(c.covered || c.marked || c.hintShown);
    EXPECT_EQ(model.getPath(), row(3));  // kept for the result

    // A won board takes no more input.
    EXPECT_FALSE(model.touchBegan(at(0, 0)));
    model.touchMoved(at(1, 0));
    model.touchEnded();
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_FALSE(model.checkWin());
}

TEST_F(Board, AWinInTouchBeganIsNotTaken) {
    begin(row(2));
    // The first touch already fills the board. The win is handled inside touchBegan, which then
    // returns false, so no moves or end follow for a finished level.
    EXPECT_FALSE(model.touchBegan(at(1, 0)));
    EXPECT_EQ(rec.take(), (Calls{"effect 3", "forward 1 0.10", "effect 3", "body 2", "tail -90", "stepShown",
                                 "effect 2", "win", "cleared"}));
}

TEST_F(Board, TouchEndClearsTheNextStepMarks) {
    begin(kSnake);
    model.touchBegan(at(2, 2));
    rec.take();
    model.touchEnded();
    EXPECT_EQ(rec.take(), (Calls{"look 1", "look 5"}));
    begin({{0, 0}});
    model.touchEnded();  // one cell: nothing to clear
    EXPECT_TRUE(rec.calls.empty());
}

TEST_F(Board, SetAllNextPointMarksRightLeftUpDown) {
    begin({{1, 1}, {1, 0}, {1, 2}, {0, 1}, {2, 1}});
    model.setAllNextPoint();
    // The map lists the neighbours as down, up, left, right, so the order 4, 3, 2, 1 comes from
    // the directions and not from the cell numbers.
    EXPECT_EQ(rec.take(), (Calls{"look 4", "look 3", "look 2", "look 1"}));
}

TEST_F(Board, AHintStaysWhileThePathFollowsTheSolution) {
    begin(kSnake);
    // The hint is set up by hand, with cells 0 to 4 shown, so the test does not depend on how
    // onTipPass builds one.
    model.setHintCount(1);
    model.setHintDisplayed(true);
    for (std::size_t i = 0; i < 5; ++i) model.setCellHintShown(i, true);

    ASSERT_TRUE(model.touchBegan(at(1, 0)));
    model.touchMoved(at(2, 0));
    EXPECT_TRUE(model.isHintDisplayed());
    EXPECT_TRUE(model.getCells()[3].hintShown);
    rec.take();

    model.touchBegan(at(1, 0));  // a cut never withdraws the hint
    EXPECT_TRUE(model.isHintDisplayed());
    rec.take();
    // After (1, 0) the solution goes on to (2, 0), so (1, 1) leaves it even though it is a
    // solution cell itself, five places in.
    model.touchMoved(at(1, 1));  // off the solution
    EXPECT_EQ(rec.take(), (Calls{"forward 4 0.10", "effect 3", "body 3", "hintWithdrawn", "stepShown"}));
    EXPECT_FALSE(model.isHintDisplayed());
    // Withdrawing starts at cell 1; the flag of the start cell is left as it was.
    EXPECT_TRUE(model.getCells()[0].hintShown);
    for (std::size_t i = 1; i < 5; ++i) EXPECT_FALSE(model.getCells()[i].hintShown) << i;
}

TEST_F(Board, WithoutAHintTakenLeavingTheSolutionWithdrawsNothing) {
    begin(kSnake);
    model.touchBegan(at(0, 1));
    EXPECT_EQ(std::count(rec.calls.begin(), rec.calls.end(), "hintWithdrawn"), 0);
}

TEST_F(Board, RecoverToOriginalPutsTheCatBackOnTheStart) {
    begin(kSnake);
    drag({at(1, 0), at(2, 0)});
    model.touchBegan(at(0, 2));  // a far cell: marks the head's free neighbour (2, 1)
    rec.take();
    model.recoverToOrginal();
    Calls expected = {"look 0", "body 1", "recovered"};
    // All eight other cells report a look, including those that were neither covered nor marked.
    for (int i = 1; i < 9; ++i) expected.push_back(fmt("look %.0f", i));
    EXPECT_EQ(rec.take(), expected);
    EXPECT_EQ(model.getPath(), path({{0, 0}}));
    EXPECT_EQ(model.getHeadIndex(), 0);
    for (std::size_t i = 1; i < 9; ++i) EXPECT_FALSE(model.getCells()[i].covered || model.getCells()[i].marked);
    expectConsistent();
}

TEST_F(Board, PushCellRefusesABodyPoint) {
    begin(kSnake);
    drag({at(1, 0), at(2, 0)});
    rec.take();
    // The point is already on the path. A second entry would break the rule that the path crosses
    // a cell once, so the call leaves the path and the record untouched.
    model.push_cell({1, 0});
    EXPECT_EQ(model.getPath().size(), 3u);
    EXPECT_TRUE(rec.calls.empty());
}

TEST(BoardDirections, GridDirectionAndTailRotation) {
    struct Case {
        qv::Vec2 a, b;
        int dir;
    };
    // One step right gives 1 and one step up gives 2. Another x in the same row gives 0, so (4, 3)
    // and (1, 3) are not told apart. The rest gives 3, including two steps up, a diagonal and the
    // same point.
    for (const Case& c : {Case{{2, 3}, {2, 2}, 3}, Case{{2, 3}, {4, 3}, 0}, Case{{2, 3}, {1, 3}, 0},
                          Case{{2, 3}, {3, 3}, 1}, Case{{2, 3}, {2, 4}, 2}, Case{{2, 3}, {2, 5}, 3},
                          Case{{2, 3}, {3, 4}, 3}, Case{{2, 3}, {2, 3}, 3}}) {
        EXPECT_EQ(BoardModel::gridDirection(c.a, c.b), c.dir) << c.b.x << "," << c.b.y;
    }
    EXPECT_EQ(BoardModel::tailRotation(0), 90.f);
    EXPECT_EQ(BoardModel::tailRotation(1), -90.f);
    EXPECT_EQ(BoardModel::tailRotation(2), 180.f);
    EXPECT_EQ(BoardModel::tailRotation(3), 0.f);
    // A number outside 0 to 3 falls back to the angle of direction 3.
    EXPECT_EQ(BoardModel::tailRotation(9), 0.f);
}

// A whole level played by touches on a real layout: detours, a diagonal, a cut, and the win.
TEST_F(Board, PlaysASmallLevelToTheWin) {
    // Stores the scale and origin that px() reads, so it must run before the first touch point is
    // computed.
    applyBoardLayout({0, 0}, {750, 1334}, 2, 2);
    model.beginLevel(kSnake);
    const auto px = [](float c, float r) { return MapLogicAxisToPixelPoint({c, r}); };
    const auto began = [&](qv::Vec2 p) {
        const bool taken = model.touchBegan(p);
        // Skipped after the winning touch, since the covered flags are then cleared while the path
        // remains.
        if (model.getState() == BoardModel::kStatePlaying) expectConsistent();
        return taken;
    };
    const auto moved = [&](qv::Vec2 p) {
        model.touchMoved(p);
        expectConsistent();
    };

    ASSERT_TRUE(began(px(0, 0)));  // on the tail: nothing to pull back
    moved(px(1, 1));               // diagonal: only shows the next steps
    EXPECT_EQ(model.getPath().size(), 1u);
    moved(px(1, 0));
    moved(px(2, 1));  // diagonal again
    moved(px(2, 0));
    moved(px(2, 1));
    moved(px(1, 1));
    moved(px(1, 2));  // above the head: a step
    EXPECT_EQ(model.getPath().back(), qv::Vec2(1, 2));
    moved(px(1, 1));  // back onto the previous cell: cut
    EXPECT_EQ(model.getPath().back(), qv::Vec2(1, 1));
    moved(px(0, 2));  // diagonal
    EXPECT_EQ(model.getPath().size(), 5u);
    model.touchEnded();

    ASSERT_TRUE(began(px(0, 1)));
    moved(px(0, 2));
    moved(px(1, 2));
    model.touchEnded();
    EXPECT_EQ(model.getPath().size(), 8u);

    // The path holds eight of nine cells and ends at (1, 2), so this neighbour is the last free
    // one.
    EXPECT_FALSE(began(px(2, 2)));  // the winning touch is not taken
    EXPECT_EQ(model.getState(), BoardModel::kStateWon);
    EXPECT_EQ(rec.wonPath, kSnake);
    EXPECT_EQ(std::count(rec.calls.begin(), rec.calls.end(), "win"), 1);
}

// ---- hints

TEST_F(Board, TheFirstHintShowsFourStepsOneArrowEvery04sAndPutsTheCatBack) {
    begin(kSnake);
    drag({at(1, 0), at(2, 0)});
    rec.take();
    EXPECT_TRUE(model.onTipPass());
    // The floors under the body grow back head first, the arrows follow the solution, then the
    // cat starts over.
    Calls expected = {"regrow 2 0.10", "regrow 1 0.12", "arrow 1 90 0.0", "arrow 2 90 0.4", "arrow 3 0 0.8",
                      "arrow 4 -90 1.2"};
    const Calls back = recovered(9);
    expected.insert(expected.end(), back.begin(), back.end());
    // Cells 1 and 2 are entered from the left (90), cell 3 from below (0) and cell 4 from the
    // right (-90). The cat goes back although it was on the solution, because this is the first
    // hint.
    EXPECT_EQ(rec.calls, expected);
    EXPECT_EQ(model.getPath(), path({{0, 0}}));
    EXPECT_EQ(model.getHintCount(), 1);
    EXPECT_TRUE(model.isHintDisplayed());
    EXPECT_TRUE(model.getTipPath().empty());  // emptied with the cat's return
    expectConsistent();
}

TEST_F(Board, AFurtherHintAddsFourStepsAndLeavesACatThatFollowsTheSolution) {
    begin(snake20());
    ASSERT_TRUE(model.onTipPass());
    // Marks cells 1 to 4 as shown. Without this the next hint would announce them again.
    landArrows();
    drag({at(1, 0), at(2, 0)});
    rec.take();
    ASSERT_TRUE(model.onTipPass());
    // The floors under the body regrow again, but the lines of a return to the start are absent.
    // Cell 5 is one row up, and the row from there runs left.
    EXPECT_EQ(rec.take(), (Calls{"regrow 2 0.10", "regrow 1 0.12", "arrow 5 0 0.0", "arrow 6 -90 0.4",
                                 "arrow 7 -90 0.8", "arrow 8 -90 1.2"}));
    EXPECT_EQ(model.getPath().size(), 3u);
    // Two hints of four steps plus the start cell make nine points, with one angle for each step
    // between them.
    EXPECT_EQ(model.getTipPath().size(), 9u);
    EXPECT_EQ(model.getTipAngles().size(), 8u);
    EXPECT_EQ(model.getHintCount(), 2);
}

TEST_F(Board, AnArrowNotShownYetIsDueAgainWithTheNextHint) {
    begin(snake20());
    ASSERT_TRUE(model.onTipPass());
    rec.take();
    model.setCellHintShown(1, true);  // only the first arrow has landed
    ASSERT_TRUE(model.onTipPass());
    // Delays count from the first arrow still due, not from the cell's place in the solution: cell
    // 2 starts at 0.0 and cell 8, the seventh, comes at 6 * 0.4 = 2.4 s.
    EXPECT_EQ(rec.take(), (Calls{"arrow 2 90 0.0", "arrow 3 90 0.4", "arrow 4 90 0.8", "arrow 5 0 1.2",
                                 "arrow 6 -90 1.6", "arrow 7 -90 2.0", "arrow 8 -90 2.4"}));
}

TEST_F(Board, LeavingTheSolutionWithdrawsTheHintAndTheNextOneStartsOver) {
    begin(snake20());
    ASSERT_TRUE(model.onTipPass());
    landArrows();
    drag({at(1, 0), at(1, 1)});  // off the solution at the second step
    EXPECT_FALSE(model.isHintDisplayed());
    EXPECT_EQ(arrowsShown(), 0);
    rec.take();
    ASSERT_TRUE(model.onTipPass());
    const Calls calls = rec.take();
    // Withdrawing the hint removes the arrows but not the count, so the second hint covers 2 * 4 =
    // 8 steps and has to announce them all again.
    EXPECT_EQ(arrowsDue(calls), 8);
    // The two lines before it regrow the floors under the two cells the cat had entered.
    EXPECT_EQ(calls[2], "arrow 1 90 0.0");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "recovered"), calls.end());
    EXPECT_EQ(model.getPath().size(), 1u);
}

TEST_F(Board, AShownHintWithTheCatOffTheSolutionPutsTheCatBack) {
    begin(snake20());
    // No hint is displayed yet, so the step off the solution passes unnoticed. Setting the hint
    // afterwards gives a state that playing by touches would have ended.
    drag({at(0, 1)});  // off the solution before any hint: nothing to withdraw
    model.setHintCount(1);
    model.setHintDisplayed(true);
    rec.take();
    ASSERT_TRUE(model.onTipPass());
    EXPECT_EQ(model.getPath().size(), 1u);
    EXPECT_EQ(model.getHintCount(), 2);
}

TEST_F(Board, HintsPastTheWholeSolutionAreNotCounted) {
    begin({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}});  // 7 cells
    ASSERT_TRUE(model.onTipPass());
    landArrows();
    ASSERT_TRUE(model.onTipPass());  // cells 5 and 6
    EXPECT_EQ(rec.calls, (Calls{"arrow 5 0 0.0", "arrow 6 0 0.4"}));
    landArrows();
    EXPECT_EQ(arrowsShown(), 6);
    // All six arrows are out and the hint is still displayed, so a third one has nothing to add.
    // It returns false and the count stays at 2.
    EXPECT_FALSE(model.onTipPass());
    EXPECT_EQ(model.getHintCount(), 2);
    const Calls calls = rec.take();
    EXPECT_EQ(arrowsDue(calls), 0);

    // Once the arrows are gone the same hint counts again.
    model.setHintDisplayed(false);
    EXPECT_TRUE(model.onTipPass());
    // The third hint would reach twelve steps, but the solution has six; it counts because the
    // hint is displayed anew.
    EXPECT_EQ(model.getHintCount(), 3);
}

TEST_F(Board, TheHintButtonShowsAndChargesAPayableHintOrAsksForAVideo) {
    begin({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}});
    model.requestTip(false);
    // A hint that cannot be paid changes nothing in the model; it only asks for the video.
    EXPECT_EQ(rec.take(), (Calls{"video"}));
    EXPECT_EQ(model.getHintCount(), 0);
    EXPECT_FALSE(model.isHintDisplayed());

    model.requestTip(true);
    Calls calls = rec.take();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), "arrow 1 90 0.0");
    // The charge comes after the arrows are announced, so a request that shows nothing costs
    // nothing, as the third one below confirms.
    EXPECT_EQ(calls.back(), "charged");  // paid once shown
    landArrows();
    model.requestTip(true);
    EXPECT_EQ(rec.calls.back(), "charged");
    landArrows();
    model.requestTip(true);  // the whole solution is shown: not charged
    EXPECT_TRUE(rec.calls.empty());

    // On a won board neither a charge nor a video is requested.
    model.setState(BoardModel::kStateWon);
    model.requestTip(true);
    model.requestTip(false);
    EXPECT_TRUE(rec.calls.empty());
}

TEST_F(Board, AHintOnAnEmptyBoardGivesNothing) {
    begin({});
    EXPECT_FALSE(model.onTipPass());
    // Payable, yet not charged, because there is no hint to show.
    model.requestTip(true);
    model.onAutoTipPass();
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_EQ(model.getHintCount(), 0);
}

TEST_F(Board, TheWholeSolutionIsShownAtOnceWithoutCountingAHint) {
    begin(kSnake);
    model.setCellHintShown(2, true);
    model.onAutoTipPass();
    // Cell 2 is skipped because its arrow is already there. The other arrows come without a delay.
    EXPECT_EQ(rec.take(), (Calls{"arrowNow 1 90", "arrowNow 3 0", "arrowNow 4 -90", "arrowNow 5 -90", "arrowNow 6 0",
                                 "arrowNow 7 90", "arrowNow 8 90"}));
    // The model sets these flags itself, without waiting for the screen. Eight arrows serve nine
    // cells, as the start is not entered.
    EXPECT_EQ(arrowsShown(), 8);
    EXPECT_FALSE(model.getCells()[0].hintShown);
    EXPECT_EQ(model.getHintCount(), 0);
    EXPECT_FALSE(model.isHintDisplayed());
    EXPECT_EQ(model.getTipPath(), kSnake);

    begin({{0, 0}});
    model.onAutoTipPass();
    EXPECT_TRUE(rec.calls.empty());
}

TEST(BoardDirections, ArrowAnglesFollowTheWayTheCatEnters) {
    // These angles are half a turn away from tailRotation for the same direction: 0 gives -90 here
    // and 90 for the tail.
    EXPECT_EQ(BoardModel::arrowAngle(0), -90.f);  // entered from the right
    EXPECT_EQ(BoardModel::arrowAngle(1), 90.f);   // entered from the left
    EXPECT_EQ(BoardModel::arrowAngle(2), 0.f);
    EXPECT_EQ(BoardModel::arrowAngle(3), 180.f);
    EXPECT_EQ(BoardModel::arrowAngle(7), 180.f);
}

TEST(BoardDirections, PopBackTimesGrowBy20msUpTo300) {
    // The time is 100 + 20 * k until k = 10 reaches 300 exactly. The huge k checks that the limit
    // still holds far beyond a real board.
    const std::pair<std::size_t, int> cases[] = {{0, 100}, {1, 120}, {6, 220}, {9, 280}, {10, 300}, {11, 300},
                                                 {1000000, 300}};
    for (const auto& [k, ms] : cases) {
        EXPECT_EQ(BoardModel::popBackMs(k), ms) << k;
        EXPECT_FLOAT_EQ(BoardModel::popBackSeconds(k), static_cast<float>(ms) / 1000.f) << k;
    }
}

TEST_F(Board, ACancelledTouchClearsTheNextStepMarks) {
    begin(kSnake);
    ASSERT_TRUE(model.touchBegan(at(2, 2)));
    rec.take();
    // Has the same effect on the marks as an ordinary end: cells 1 and 5 are cleared and the path
    // stays.
    model.touchCancelled();
    EXPECT_EQ(rec.take(), (Calls{"look 1", "look 5"}));
    for (const auto& c : model.getCells()) EXPECT_FALSE(c.marked);
    EXPECT_EQ(model.getPath(), path({{0, 0}}));

    model.touchCancelled();  // nothing marked: nothing to report
    EXPECT_TRUE(rec.calls.empty());
}
