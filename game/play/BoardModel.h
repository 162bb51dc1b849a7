// The puzzle board both play screens share: the level's map, one model cell per map point, the
// cat's path from tail to head, the rules that touches apply to them, and the hint rules (what a
// hint reveals, when it counts and is charged, when the cat starts over; the map is the
// solution). It knows nothing of nodes, the engine or the player record; it reports every
// visible consequence, in the order the rules give, through BoardHooks, which the play screen
// implements with its cells, body renderer, head and tail, and with the player record's payment.
//
// Touch locations are in the play screen's coordinates, the same space the cells are placed in
// (MapLogicAxisToPixelPoint of their grid points).
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Types.h"
#include "game/data/Sounds.h"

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

    // Sound effect by kind (Sounds.h): the win, or the path taking or giving back a cell.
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
    // The cat is back on the start cell (the model's hint bookkeeping is already empty): show
    // the screen.
    virtual void onRecoveredToStart() {}
    // A hint is taken while the cat lies on the cell: its floor replays the grow-back over
    // duration, no flag changes.
    virtual void onCellRegrow(std::size_t /*cell*/, float /*duration*/) {}
    // A hint arrow is due on the cell: stop the cell's animations and, delay seconds later, show
    // the arrow turned to angle (degrees, clockwise) and report it with setCellHintShown.
    virtual void onHintArrowDue(std::size_t /*cell*/, float /*angle*/, float /*delay*/) {}
    // The arrow is on the cell at once (the whole solution; its flag is set): stop the cell's
    // animations and show the arrow turned to angle.
    virtual void onHintArrowShown(std::size_t /*cell*/, float /*angle*/) {}
    // The hint button gave a hint that counts: take its payment from the player record and
    // refresh the counters.
    virtual void onHintCharged() {}
    // The hint button found nothing to pay with: ask for a rewarded video, which brings the hint.
    virtual void onHintVideoWanted() {}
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
    // A hint reveals four more steps of the solution, one arrow every 0.4 s.
    static constexpr int kStepsPerHint = 4;
    static constexpr float kArrowInterval = 0.4f;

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
    // Index of the cell standing at grid point p, or -1.
    int cellIndexOf(const qv::Vec2& p) const;

    // Touch rules. Began returns whether the screen takes the touch.
    bool touchBegan(const qv::Vec2& at);
    void touchMoved(const qv::Vec2& at);
    void touchEnded();
    // A touch lost without an end (the app went to the background): the next-step marks go.
    void touchCancelled();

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

    // ---- hints: the level's map is the solution; each hint shows the next steps as arrows
    // The hint button, let through by the screen. payable: the player record can pay for a hint
    // now. Without a payment a video is asked for (onHintVideoWanted) and nothing is shown;
    // with one the next hint is shown and, when it counts, charged (onHintCharged).
    void requestTip(bool payable);
    // Shows the next four steps of the solution (arrows on cells 1 to 4 for the first hint),
    // putting the cat back on the start unless it still follows a shown hint. Returns whether
    // the hint counts; one asked for while the whole solution is shown does not. Charges nothing
    // (a video hint comes here directly).
    bool onTipPass();
    // Shows the whole solution at once (the tutorial level); the hint count stays.
    void onAutoTipPass();
    // Empties the hint bookkeeping (the solution points revealed and their arrow angles).
    void clearHintBookkeeping();
    const std::vector<qv::Vec2>& getTipPath() const { return tipPath_; }
    const std::vector<float>& getTipAngles() const { return tipAngles_; }

    int getHintCount() const { return hintCount_; }
    void setHintCount(int n) { hintCount_ = n; }
    bool isHintDisplayed() const { return hintDisplayed_; }
    void setHintDisplayed(bool shown) { hintDisplayed_ = shown; }
    // The screen reports an arrow it showed (onHintArrowDue).
    void setCellHintShown(std::size_t cell, bool shown);

    // Direction from a to b: 0 left, 1 right, 2 up, 3 down or anything else.
    static int gridDirection(const qv::Vec2& a, const qv::Vec2& b);
    // The tail's rotation for the direction of the first step.
    static float tailRotation(int direction);
    // Hint arrow angle (degrees, clockwise; the picture points up) for a direction.
    static float arrowAngle(int direction);
    // How long the k-th cell given back takes to pop back, the old head's first: 0.1 s, then
    // 20 ms slower per cell, never above 0.3 s. Hints replay the floors at the same pace and the
    // body's cut-back animation takes popBackMs of the cells cut.
    static int popBackMs(std::size_t k);
    static float popBackSeconds(std::size_t k);

private:
    BoardHooks& hooks() const;
    void stepOnto(std::size_t cell, bool duringMove);
    void cutTo(std::size_t cell);
    void turnTailIfShort();
    void clearMarks(std::size_t from);
    void collectArrowAngles(std::size_t reveal);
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
    std::vector<qv::Vec2> tipPath_;
    std::vector<float> tipAngles_;
};
