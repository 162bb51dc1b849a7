// The puzzle board both play screens share: the level's map, one model cell per map point, the
// cat's path from tail to head, and the rules that touches apply to them. It knows nothing of
// nodes or the engine; it reports every visible consequence, in the order the rules give, through
// BoardHooks, which the play screen implements with its cells, body renderer, head and tail.
//
// Touch locations are in the play screen's coordinates, the same space the cells are placed in
// (MapLogicAxisToPixelPoint of their grid points).
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Types.h"

// One cell of the board, mirrored by the screen's cell node.
struct BoardCell {
    qv::Vec2 point;   // grid point, whole numbers
    int column = 0;
    int row = 0;
    qv::Vec2 centre;  // where the cell stands on the screen
    bool covered = false;    // the cat lies on it
    bool marked = false;     // shown as a possible next step
    bool hintShown = false;  // carries a hint arrow
};

// What the screen does when the model changes. Every call comes from inside a model operation,
// after the model's own state has changed; default bodies do nothing.
class BoardHooks {
public:
    virtual ~BoardHooks() = default;

    // Sound effect by kind: 2 level won, 3 the path takes or gives back a cell.
    virtual void onPlayEffect(int /*kind*/) {}
    // The cell became covered: shrink its floor (or arrow) over duration.
    virtual void onCellForwardShow(std::size_t /*cell*/, float /*duration*/) {}
    // The cell became free again: grow its floor (or arrow) back over duration.
    virtual void onCellShow(std::size_t /*cell*/, float /*duration*/) {}
    // The cell's flags changed without an animation (marks, start cell): apply its look.
    virtual void onCellLookChanged(std::size_t /*cell*/) {}
    // Draw the body along the path.
    virtual void onRedrawBody(const std::vector<qv::Vec2>& /*path*/) {}
    // Turn the tail (degrees, clockwise) to face the first step of the path.
    virtual void onTurnTail(float /*degrees*/) {}
    // A step has been drawn: stop and hide the tutorial hand if there is one.
    virtual void onStepShown() {}
    // The path left the solution: every cell but the start lost its arrow. Stop the cells'
    // pending animations and apply their looks.
    virtual void onHintWithdrawn() {}
    // The cat is back on the start cell: show the screen, empty the hint bookkeeping.
    virtual void onRecoveredToStart() {}
    // The board is full (state already 2): stop the body, pause touches, record the win.
    virtual void onWinReached(const std::vector<qv::Vec2>& /*path*/) {}
    // Every cell's flags are cleared after a win: hide the cells, run the win effects.
    virtual void onWinBoardCleared() {}
};

class BoardModel {
public:
    // state: 0 before the first level, 1 while the level takes input, 2 once it is won.
    static constexpr int kStateIdle = 0;
    static constexpr int kStatePlaying = 1;
    static constexpr int kStateWon = 2;
    static constexpr float kStepDuration = 0.1f;

    explicit BoardModel(BoardHooks* hooks = nullptr) : hooks_(hooks) {}
    void setHooks(BoardHooks* hooks) { hooks_ = hooks; }

    // Lays out a level: one cell per map point, the cat on map[0], state 1, no hint taken.
    // Without geometry arguments the process-wide cell scale and board origin place the cells.
    // No hook is called: the screen builds its cell nodes and the body from the new state.
    void beginLevel(const std::vector<qv::Vec2>& map, float cellScale, const qv::Vec2& origin);
    void beginLevel(const std::vector<qv::Vec2>& map);
    // Empties map, cells and path (the level is left); the state stays.
    void clear();

    // Rule operations, named after the play screen's methods.
    bool isLinkPoint(const qv::Vec2& p) const;
    void push_cell(const qv::Vec2& p);
    bool isFilledDirLink(const int& col, const int& row) const;
    // Cuts the path back to the head. Returns the removed points (most recent first), then the
    // head's point, then the point before it or (-1, -1).
    std::vector<qv::Vec2> removePartPath();
    void setAllNextPoint();
    bool checkWin();
    void recoverToOrginal();
    void closeTipPath();
    qv::Rect checkRect(std::size_t cell) const;
    // The first cell, in map order, whose touch area holds the point; -1 for none.
    int hitCell(const qv::Vec2& at) const;

    // Touch rules. Began returns whether the screen takes the touch.
    bool touchBegan(const qv::Vec2& at);
    void touchMoved(const qv::Vec2& at);
    void touchEnded();

    int getState() const { return state_; }
    // The match screen ends a level from outside (the opponent finished first).
    void setState(int state) { state_ = state; }
    const std::vector<qv::Vec2>& getMap() const { return map_; }
    const std::vector<qv::Vec2>& getPath() const { return path_; }
    const std::vector<BoardCell>& getCells() const { return cells_; }
    std::size_t getCellCount() const { return cells_.size(); }
    // -1 when no level is laid out.
    int getHeadIndex() const { return head_; }
    int getStartIndex() const { return cells_.empty() ? -1 : 0; }
    float getCellScale() const { return scale_; }

    // Hint bookkeeping the path rules consult.
    int getHintCount() const { return hintCount_; }
    void setHintCount(int n) { hintCount_ = n; }
    bool isHintDisplayed() const { return hintDisplayed_; }
    void setHintDisplayed(bool shown) { hintDisplayed_ = shown; }
    void setCellHintShown(std::size_t cell, bool shown);

    // Direction from a to b: 0 left, 1 right, 2 up, 3 down or anything else.
    static int gridDirection(const qv::Vec2& a, const qv::Vec2& b);
    // The tail's rotation for the direction of the first step.
    static float tailRotation(int direction);

private:
    BoardHooks& hooks() const;
    void stepOnto(std::size_t cell, bool duringMove);
    void cutTo(std::size_t cell);
    void turnTailIfShort();
    void clearMarks(std::size_t from);
    bool isHeadNeighbour(float x, float y) const;

    BoardHooks* hooks_;
    std::vector<qv::Vec2> map_;
    std::vector<BoardCell> cells_;
    std::vector<qv::Vec2> path_;
    int head_ = -1;
    int state_ = kStateIdle;
    float scale_ = 1.f;
    int hintCount_ = 0;
    bool hintDisplayed_ = false;
};
