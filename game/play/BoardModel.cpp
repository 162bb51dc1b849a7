/*
 * Turns touches into a path over the level's cells and reports each visible effect through the
 * hooks. A touch is matched to a cell by checkRect, then either extends the path (stepOnto), cuts
 * it back (cutTo) or marks the free neighbours of the head. Cells and map share one index, and the
 * map's order is the solution, so hints compare the path with the map point by point. Outside the
 * playing state touches are ignored. The head index moves before the path does, since cutting and
 * neighbour tests both work from it.
 */
#include "game/play/BoardModel.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/play/BoardGeometry.h"

namespace {
// A shared receiver with empty bodies, so operations can report without testing for a missing
// hooks pointer.
BoardHooks& silentHooks() {
    static BoardHooks none;
    return none;
}
}  // namespace

int BoardModel::popBackMs(std::size_t k) { return 100 + 20 * static_cast<int>(std::min<std::size_t>(k, 10)); }

float BoardModel::popBackSeconds(std::size_t k) { return static_cast<float>(popBackMs(k)) / 1000.f; }

BoardHooks& BoardModel::hooks() const { return hooks_ ? *hooks_ : silentHooks(); }

void BoardModel::beginLevel(const std::vector<qv::Vec2>& map, float cellScale, const qv::Vec2& origin) {
    map_ = map;
    scale_ = cellScale;
    cells_.clear();
    cells_.reserve(map_.size());
    // Cell i is built from map point i, and the hint code relies on this when it uses one index
    // for both.
    for (const auto& p : map_) {
        BoardCell c;
        c.point = p;
        c.column = static_cast<int>(p.x);
        c.row = static_cast<int>(p.y);
        c.centre = board::gridToPixel(origin, cellScale, p);
        cells_.push_back(c);
    }
    path_.clear();
    head_ = -1;
    // With an empty map the head stays -1, which the neighbour, cut and mark operations test
    // before they index the cells.
    if (!cells_.empty()) {
        head_ = 0;
        path_.push_back(cells_[0].point);
        cells_[0].covered = true;
    }
    hintCount_ = 0;
    hintDisplayed_ = false;
    clearHintBookkeeping();
    state_ = kStatePlaying;
}

void BoardModel::beginLevel(const std::vector<qv::Vec2>& map) {
    beginLevel(map, GetCellScaleFactor(), GetCellOrgCoord());
}

void BoardModel::clear() {
    map_.clear();
    cells_.clear();
    path_.clear();
    head_ = -1;
}

// Exact float comparison works because grid points are whole numbers. Diagonals do not count: with
// the head at (2, 3), (3, 3) is a neighbour and (3, 4) is not.
bool BoardModel::isHeadNeighbour(float x, float y) const {
    if (head_ < 0) return false;
    const qv::Vec2& h = cells_[static_cast<std::size_t>(head_)].point;
    if (y == h.y && (x == h.x - 1.f || x == h.x + 1.f)) return true;
    return x == h.x && (y == h.y - 1.f || y == h.y + 1.f);
}

bool BoardModel::isLinkPoint(const qv::Vec2& p) const { return isHeadNeighbour(p.x, p.y); }

bool BoardModel::isFilledDirLink(const int& col, const int& row) const {
    return isHeadNeighbour(static_cast<float>(col), static_cast<float>(row));
}

void BoardModel::push_cell(const qv::Vec2& p) {
    // The tail's own point is not looked at: only a body point already taken blocks the push.
    for (std::size_t i = 1; i < path_.size(); ++i)
        if (path_[i] == p) return;
    path_.push_back(p);
    hooks().onPlayEffect(3);
}

// The caller sets the head to the cell to keep before calling. With path A B C D and the head
// moved to B, D and C are popped and the result is D, C, B, A. If the head is already the last
// point, nothing is freed.
std::vector<qv::Vec2> BoardModel::removePartPath() {
    if (head_ < 0) return {};
    const qv::Vec2 headPoint = cells_[static_cast<std::size_t>(head_)].point;
    // Without this check the loop below would pop every point and then read the back of an empty
    // path.
    if (std::find(path_.begin(), path_.end(), headPoint) == path_.end()) {
        QV_LOG("error: the head (%d, %d) is not on the path, nothing cut", static_cast<int>(headPoint.x),
               static_cast<int>(headPoint.y));
        return {};
    }
    std::vector<qv::Vec2> removed;
    while (!(path_.back() == headPoint)) {
        removed.push_back(path_.back());
        path_.pop_back();
    }
    // Taken before the two extra points are appended, so the head and the point before it stay
    // covered. In the example above only D (0.1 s) and C (0.12 s) are freed.
    const std::size_t count = removed.size();
    removed.push_back(headPoint);
    removed.push_back(path_.size() >= 2 ? path_[path_.size() - 2] : qv::Vec2(-1.f, -1.f));
    for (std::size_t k = 0; k < count; ++k) {
        const float d = popBackSeconds(k);
        for (std::size_t i = 0; i < cells_.size(); ++i) {
            BoardCell& c = cells_[i];
            if (!c.covered || !(c.point == removed[k])) continue;
            c.covered = false;
            c.marked = false;
            hooks().onCellShow(i, d);
        }
    }
    return removed;
}

void BoardModel::setAllNextPoint() {
    if (head_ < 0) return;
    const qv::Vec2 h = cells_[static_cast<std::size_t>(head_)].point;
    const qv::Vec2 around[4] = {{h.x + 1.f, h.y}, {h.x - 1.f, h.y}, {h.x, h.y + 1.f}, {h.x, h.y - 1.f}};
    for (const auto& p : around) {
        for (std::size_t i = 0; i < cells_.size(); ++i) {
            BoardCell& c = cells_[i];
            // Skipping marked cells keeps a repeated call, as during a drag, from reporting the
            // same look again.
            if (c.covered || c.marked || !(c.point == p)) continue;
            c.marked = true;
            hooks().onCellLookChanged(i);
        }
    }
}

void BoardModel::clearMarks(std::size_t from) {
    for (std::size_t i = from; i < cells_.size(); ++i) {
        if (!cells_[i].marked) continue;
        cells_[i].marked = false;
        hooks().onCellLookChanged(i);
    }
}

bool BoardModel::checkWin() {
    // An empty board (a level that could not be read) is never won.
    if (cells_.empty() || path_.size() < cells_.size() || state_ != kStatePlaying) return false;
    hooks().onPlayEffect(2);
    // The state changes before the hooks run, so a further call returns false and the win is
    // reported once. The covered flags are cleared only after onWinReached, and the path itself is
    // kept.
    state_ = kStateWon;
    hooks().onWinReached(path_);
    for (auto& c : cells_) {
        c.covered = false;
        c.marked = false;
        c.hintShown = false;
    }
    hooks().onWinBoardCleared();
    return true;
}

// Puts the cat back on cell 0 and frees the rest. Hint arrows on the cells are left alone, so a
// restart during a hint keeps them. The other cells are still flagged covered while the body is
// redrawn and onRecoveredToStart runs; their flags are cleared last.
void BoardModel::recoverToOrginal() {
    if (cells_.empty()) return;
    head_ = 0;
    path_.assign(1, cells_[0].point);
    cells_[0].covered = true;
    hooks().onCellLookChanged(0);
    hooks().onRedrawBody(path_);
    clearHintBookkeeping();
    hooks().onRecoveredToStart();
    for (std::size_t i = 1; i < cells_.size(); ++i) {
        cells_[i].covered = false;
        cells_[i].marked = false;
        hooks().onCellLookChanged(i);
    }
}

void BoardModel::closeTipPath() {
    // A path as long as the map is left alone, which also keeps the index into the map below in
    // range.
    if (hintCount_ < 1 || path_.empty() || path_.size() >= map_.size()) return;
    // While the drawn path is a prefix of the solution the arrows stay.
    for (std::size_t i = 0; i < path_.size(); ++i) {
        if (path_[i] == map_[i]) continue;
        for (std::size_t j = 1; j < cells_.size(); ++j) cells_[j].hintShown = false;
        // The hint count stays, but with this flag down the next hint restarts the cat and counts.
        // With solution A B C D, path A B keeps the arrows and path A C withdraws them.
        hintDisplayed_ = false;
        hooks().onHintWithdrawn();
        return;
    }
}

void BoardModel::setCellHintShown(std::size_t cell, bool shown) {
    if (cell < cells_.size()) cells_[cell].hintShown = shown;
}

void BoardModel::clearHintBookkeeping() {
    tipPath_.clear();
    tipAngles_.clear();
}

// Needs reveal to be no larger than the map. Angle j belongs to the step from point j to j + 1 and
// is shown on the cell stepped onto, so cell j uses angle j - 1.
void BoardModel::collectArrowAngles(std::size_t reveal) {
    tipAngles_.clear();
    for (std::size_t j = 0; j + 1 < reveal; ++j) tipAngles_.push_back(arrowAngle(gridDirection(map_[j], map_[j + 1])));
    tipPath_.assign(map_.begin(), map_.begin() + static_cast<std::ptrdiff_t>(reveal));
}

void BoardModel::requestTip(bool payable) {
    if (state_ != kStatePlaying) return;
    if (!payable) {
        hooks().onHintVideoWanted();
        return;
    }
    if (onTipPass()) hooks().onHintCharged();
}

bool BoardModel::onTipPass() {
    if (map_.empty()) return false;
    const int old = hintCount_;
    hintCount_ = old + 1;
    const std::size_t n = map_.size();
    // Solution points the earlier hints reached (the start and four steps each), then this one's.
    const long long before = static_cast<long long>(kStepsPerHint) * std::max(old, 0) + 1;
    const auto reveal =
        static_cast<std::size_t>(std::min<long long>(before + kStepsPerHint, static_cast<long long>(n)));

    // The floors under the body grow back, the one under the head first.
    for (std::size_t k = 0; k + 1 < path_.size(); ++k) {
        const int i = cellIndexOf(path_[path_.size() - 1 - k]);
        if (i >= 0) hooks().onCellRegrow(static_cast<std::size_t>(i), popBackSeconds(k));
    }

    // Arrows not yet shown pop in one after another, in solution order.
    collectArrowAngles(reveal);
    int scheduled = 0;
    for (std::size_t j = 1; j < reveal && j < cells_.size(); ++j) {
        if (cells_[j].hintShown) continue;
        // The delay counts only arrows scheduled now, so a second hint whose first four are
        // already shown starts cell 5 at 0 s and cell 6 at 0.4 s.
        hooks().onHintArrowDue(j, tipAngles_[j - 1], kArrowInterval * static_cast<float>(scheduled));
        ++scheduled;
    }

    // The cat starts over unless it still follows a hint that is shown.
    const bool shown = hintDisplayed_;
    if (old == 0 || !shown) {
        recoverToOrginal();
    } else if (!path_.empty() && path_.size() < n && !std::equal(path_.begin(), path_.end(), map_.begin())) {
        recoverToOrginal();
    }

    // Once the whole solution is on the board a further hint gives nothing and is not counted.
    bool counts = true;
    // On the 7-point map a third hint has before = 9, so the count goes back to 2. If the arrows
    // had been withdrawn, shown is false and the same request counts.
    if (before >= static_cast<long long>(n) && shown) {
        hintCount_ = old;
        counts = false;
    }
    hintDisplayed_ = true;
    return counts;
}

// Sets the flags itself instead of waiting for setCellHintShown. As the hint count is untouched, a
// level without other hints keeps these arrows even when the path leaves the solution.
void BoardModel::onAutoTipPass() {
    if (map_.size() <= 1) return;
    collectArrowAngles(map_.size());
    for (std::size_t j = 1; j < cells_.size(); ++j) {
        if (cells_[j].hintShown) continue;
        cells_[j].hintShown = true;
        hooks().onHintArrowShown(j, tipAngles_[j - 1]);
    }
}

int BoardModel::cellIndexOf(const qv::Vec2& p) const {
    for (std::size_t i = 0; i < cells_.size(); ++i)
        if (cells_[i].point == p) return static_cast<int>(i);
    return -1;
}

// The plain area runs from 67s before the centre to 68s after it, leaving 8s between neighbours at
// a pitch of 143s. The area therefore depends on the head and changes as soon as it moves.
qv::Rect BoardModel::checkRect(std::size_t cell) const {
    if (cell >= cells_.size()) return {};
    const BoardCell& c = cells_[cell];
    const float s = scale_;
    const float x = c.centre.x;
    const float y = c.centre.y;
    // A free neighbour of the head reaches 7s further toward it, closing the gap on that side.
    if (!c.covered && head_ >= 0 && isLinkPoint(c.point)) {
        const qv::Vec2& h = cells_[static_cast<std::size_t>(head_)].point;
        if (c.point.x == h.x + 1.f) return {x - 74.f * s, y - 67.f * s, 142.f * s, 135.f * s};
        if (c.point.x == h.x - 1.f) return {x - 67.f * s, y - 67.f * s, 142.f * s, 135.f * s};
        if (c.point.y == h.y + 1.f) return {x - 67.f * s, y - 74.f * s, 135.f * s, 142.f * s};
        return {x - 67.f * s, y - 67.f * s, 135.f * s, 142.f * s};
    }
    return {x - 67.f * s, y - 67.f * s, 135.f * s, 135.f * s};
}

int BoardModel::hitCell(const qv::Vec2& at) const {
    for (std::size_t i = 0; i < cells_.size(); ++i)
        if (checkRect(i).containsPoint(at)) return static_cast<int>(i);
    return -1;
}

void BoardModel::turnTailIfShort() {
    if (path_.size() == 2) hooks().onTurnTail(tailRotation(gridDirection(path_[0], path_[1])));
}

void BoardModel::stepOnto(std::size_t cell, bool duringMove) {
    head_ = static_cast<int>(cell);
    cells_[cell].covered = true;
    cells_[cell].marked = false;
    hooks().onCellForwardShow(cell, kStepDuration);
    push_cell(cells_[cell].point);
    // A began step draws the body before turning the tail, a moved step the other way round.
    if (duringMove) {
        turnTailIfShort();
        hooks().onRedrawBody(path_);
    } else {
        hooks().onRedrawBody(path_);
        turnTailIfShort();
    }
    // Runs after the push so that the new point is compared with the solution too.
    closeTipPath();
    hooks().onStepShown();
}

void BoardModel::cutTo(std::size_t cell) {
    // removePartPath cuts back to whatever the head is, so the head moves first.
    head_ = static_cast<int>(cell);
    removePartPath();
    turnTailIfShort();
    hooks().onRedrawBody(path_);
}

bool BoardModel::touchBegan(const qv::Vec2& at) {
    if (state_ != kStatePlaying) return false;
    const int hit = hitCell(at);
    if (hit < 0) return false;
    const auto i = static_cast<std::size_t>(hit);
    if (cells_[i].covered) {
        cutTo(i);
        return true;
    }
    hooks().onPlayEffect(3);
    if (isLinkPoint(cells_[i].point)) {
        stepOnto(i, false);
        // A touch that solves the level is not taken: no moves follow it.
        return !checkWin();
    }
    setAllNextPoint();
    return true;
}

void BoardModel::touchMoved(const qv::Vec2& at) {
    // Every cell is visited; cells after a hit are tested against the new head. The visit stops
    // once the level is won: a won board takes no more steps.
    for (std::size_t i = 0; i < cells_.size() && state_ == kStatePlaying; ++i) {
        if (!checkRect(i).containsPoint(at)) continue;
        BoardCell& c = cells_[i];
        if (!c.covered) {
            if (isLinkPoint(c.point)) {
                // These marks belong to the old head and would otherwise stay lit beside cells
                // that are no longer next.
                clearMarks(0);
                stepOnto(i, true);
                checkWin();
            } else {
                setAllNextPoint();
            }
        } else if (isFilledDirLink(c.column, c.row)) {
            cutTo(i);
            hooks().onPlayEffect(3);
        }
    }
}

void BoardModel::touchEnded() {
    if (state_ != kStatePlaying || cells_.size() < 2) return;
    clearMarks(1);
}

void BoardModel::touchCancelled() {
    if (state_ != kStatePlaying) return;
    clearMarks(0);
}

// Meant for neighbouring points: (2,2) to (3,2) is 1 and (2,2) to (2,3) is 2. Equal points and
// diagonals fall to 3.
int BoardModel::gridDirection(const qv::Vec2& a, const qv::Vec2& b) {
    if (a.x != b.x && a.y == b.y) return b.x - a.x == 1.f ? 1 : 0;
    if (a.x != b.x) return 3;
    if (a.y == b.y) return 3;
    return b.y - a.y == 1.f ? 2 : 3;
}

float BoardModel::arrowAngle(int direction) {
    switch (direction) {
        case 0: return -90.f;
        case 1: return 90.f;
        case 2: return 0.f;
        default: return 180.f;
    }
}

// Each value is half a turn from arrowAngle for the same direction.
float BoardModel::tailRotation(int direction) {
    switch (direction) {
        case 0: return 90.f;
        case 1: return -90.f;
        case 2: return 180.f;
        default: return 0.f;
    }
}
