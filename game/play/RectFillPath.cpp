/*
 * Turns a list of grid points into pooled sprites and animates changes in its length.
 * setFillRectPath compares the new length with the old one, then either draws the body at rest or
 * fills steps_, which update() plays against the clock until every step has ended. Pieces pass
 * from the pool to the static body or to a step, and redraw() takes them back unless a running
 * step holds them. animating_ decides whether steps_ still owns its pieces, so it has to be
 * cleared before a final redraw.
 */
#include "game/play/RectFillPath.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/scene/ActionInstant.h"
#include "engine/scene/ActionInterval.h"
#include "engine/core/Clock.h"
#include "engine/scene/Director.h"
#include "engine/core/Log.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "game/play/BoardGeometry.h"
#include "game/play/BoardModel.h"
#include "game/play/SkinUtils.h"

namespace {
// Marks a piece as claimed while it is still hidden, so that one redraw cannot hand out the same
// piece twice.
constexpr int kTagInUse = 1;
constexpr int kMovingZ = 100;

qv::Vec2 pixel(const qv::Vec2& p) { return MapLogicAxisToPixelPoint(p); }
qv::Vec2 middle(const qv::Vec2& a, const qv::Vec2& b) { return (a + b) * 0.5f; }
}  // namespace

RectFillPath* RectFillPath::create() { return qv::createAutoreleased<RectFillPath>(); }

bool RectFillPath::init() {
    if (!qv::Layer::init()) return false;
    setContentSize(qv::Director::getInstance()->getVisibleSize());
    timing_ = qv::Node::create();
    addChild(timing_);
    scheduleUpdate();
    return true;
}

void RectFillPath::initWithParent(RectFillPathParent* parent, const int& kind) {
    parent_ = parent;
    parentKind_ = kind;
}

// The renderer reads the process clock directly rather than through the logging millisecond
// helper: it asks every frame while a step runs.
double RectFillPath::nowMs() { return qv::Clock::get().nowMillis(); }

float RectFillPath::scale() const { return GetCellScaleFactor(); }

// Expects whole grid coordinates with y growing upwards: (2,3) to (2,4) is up. A repeated point or
// a diagonal step gives kDirNone. A positive difference below 1 would read as left or down.
RectFillPath::_Dir RectFillPath::dirOf(const qv::Vec2& a, const qv::Vec2& b) {
    if (a.x != b.x && a.y == b.y) return b.x - a.x >= 1.f ? kDirRight : kDirLeft;
    if (a.x == b.x && a.y != b.y) return b.y - a.y >= 1.f ? kDirUp : kDirDown;
    return kDirNone;
}

float RectFillPath::headRotation(_Dir dir) {
    switch (dir) {
        case kDirRight: return -90.f;
        case kDirLeft: return 90.f;
        case kDirUp: return 180.f;
        default: return 0.f;
    }
}

std::shared_ptr<const qv::SpriteFrame> RectFillPath::bodyPicture(const qv::Rect& part) {
    const std::string name = SkinUtils::getLowFloorRectNormalName();
    auto whole = qv::SpriteFrameCache::getInstance().getSpriteFrameByName(name);
    if (!whole) whole = qv::SpriteFrame::fromFile(name, {kPieceSize, kPieceSize});
    // Cuts from a copy, because the frame found in the cache is shared and its rectangle must stay
    // whole.
    auto piece = std::make_shared<qv::SpriteFrame>(*whole);
    const qv::Rect& r = whole->rect;
    const float x = std::clamp(part.origin.x, 0.f, r.size.width);
    const float y = std::clamp(part.origin.y, 0.f, r.size.height);
    // The part is trimmed to the picture: on one 135 wide, a part at x 100 with width 80 keeps 35.
    // A part with nothing left falls back to the whole picture.
    piece->rect = {r.origin.x + x, r.origin.y + y, std::min(part.size.width, r.size.width - x),
                   std::min(part.size.height, r.size.height - y)};
    if (piece->rect.size.width <= 0.f || piece->rect.size.height <= 0.f) piece->rect = r;
    return piece;
}

float RectFillPath::backwardTotalMs(std::size_t k) {
    // One cell snaps back; a longer cut keeps the floors' pop-back pace, 20 ms more a cell.
    if (k == 1) return 70.f;
    return static_cast<float>(BoardModel::popBackMs(k));
}

// Neighbouring runs share their corner point. The path (0,0), (1,0), (2,0), (2,1) gives a run
// right from (0,0) to (2,0) and a run up from (2,0) to (2,1).
std::vector<RectFillPath::_DrawRectInfo> RectFillPath::mergeRuns(const std::vector<qv::Vec2>& path) {
    std::vector<_DrawRectInfo> runs;
    if (path.empty()) return runs;
    if (path.size() == 1) {
        runs.push_back({path[0], path[0], kDirNone});
        return runs;
    }
    // Takes its direction from the first step, so the first comparison in the loop matches and no
    // empty run is pushed.
    _DrawRectInfo run{path[0], path[0], dirOf(path[0], path[1])};
    for (std::size_t i = 1; i < path.size(); ++i) {
        const _Dir d = dirOf(path[i - 1], path[i]);
        if (d != run.dir) {
            run.end = path[i - 1];
            runs.push_back(run);
            run = {path[i - 1], path[i - 1], d};
        }
    }
    run.end = path.back();
    runs.push_back(run);
    return runs;
}

bool RectFillPath::isHeldByStep(const qv::NineSliceSprite* piece) const {
    // steps_ keeps its entries after an animation ends, because placeHeadAtEnd may still need the
    // last direction. Their pieces count as free from then on.
    if (!animating_) return false;
    for (const auto& s : steps_)
        if (s.piece == piece || s.extra == piece) return true;
    return false;
}

// Returns a claimed, centred piece at scale 1. A reused piece is hidden and a new one is hidden
// before it is returned, so the caller has to show it. The size and position of a reused piece are
// left over from its last use and must be set.
qv::NineSliceSprite* RectFillPath::takePiece() {
    for (qv::NineSliceSprite* p : pool_) {
        if (p->getTag() == kTagInUse || p->isVisible()) continue;
        p->setTag(kTagInUse);
        p->setAnchorPoint({0.5f, 0.5f});
        p->removeAllChildren();
        p->stopAllActions();
        p->setScale(1.f);
        return p;
    }
    // The inset of 45 on a side of 135 leaves a 45 by 45 centre to stretch, while the corners keep
    // their shape.
    auto* p = qv::NineSliceSprite::createWithSpriteFrame(
        bodyPicture({0, 0, kPieceSize, kPieceSize}),
        {kCapInset, kCapInset, kPieceSize - 2 * kCapInset, kPieceSize - 2 * kCapInset});
    if (!p) return nullptr;
    p->setScale9Enabled(true);
    p->setColor(SkinUtils::getInstance()->getLowFloorColor());
    addChild(p);
    p->setVisible(false);
    pool_.push_back(p);
    p->setTag(kTagInUse);
    p->setAnchorPoint({0.5f, 0.5f});
    return p;
}

void RectFillPath::placeSquare(const qv::Vec2& cell) {
    qv::NineSliceSprite* p = takePiece();
    if (!p) return;
    p->setContentSize({kPieceSize, kPieceSize});
    p->setPosition(pixel(cell));
    // Squares keep the full piece size and shrink through the node scale, whereas bars and moving
    // pieces stay at scale 1 and carry the scale in their content size. Doing both to one piece
    // would apply the scale twice.
    p->setScale(scale());
    inUse_.push_back(p);
}

void RectFillPath::redraw(const std::vector<_DrawRectInfo>& runs) {
    // Pieces a running step still moves stay out of the redraw, or the step would drag a piece
    // of the static body along with it.
    for (qv::NineSliceSprite* p : pool_) {
        if (isHeldByStep(p)) continue;
        p->setVisible(false);
        p->setTag(qv::Node::INVALID_TAG);
    }
    inUse_.clear();
    const float s = scale();
    for (const auto& run : runs) {
        placeSquare(run.start);
        // A run of one cell is complete with its single square.
        if (run.dir == kDirNone) continue;
        placeSquare(run.end);
        qv::NineSliceSprite* bar = takePiece();
        if (!bar) continue;
        const float steps = std::fabs(run.end.x - run.start.x) + std::fabs(run.end.y - run.start.y);
        // Reaches half a piece beyond both end centres, so the bar lines up with the outer edges
        // of the squares. At scale 1, a run of two steps is two pitches plus 135 long.
        const float along = s * (board::kCellPitch * steps + kPieceSize);
        const float across = s * kPieceSize;
        const bool horizontal = run.dir == kDirLeft || run.dir == kDirRight;
        bar->setContentSize(horizontal ? qv::Size(along, across) : qv::Size(across, along));
        bar->setPosition(middle(pixel(run.start), pixel(run.end)));
        inUse_.push_back(bar);
    }
    for (qv::NineSliceSprite* p : inUse_) p->setVisible(true);
}

void RectFillPath::redrawPath(const std::vector<qv::Vec2>& path) { redraw(mergeRuns(path)); }

// Takes pixel points, not grid cells, and needs a piece at node scale 1. At scale 1, from
// (100,100) to (100,160) it makes a piece 135 wide and 195 high, centred on (100,130).
void RectFillPath::stretch(qv::NineSliceSprite* piece, const qv::Vec2& a, const qv::Vec2& b) const {
    if (!piece) return;
    const float side = kPieceSize * scale();
    piece->setCapInsets({kCapInset, kCapInset, kPieceSize - 2 * kCapInset, kPieceSize - 2 * kCapInset});
    // Compared as whole pixels, so rounding noise in the computed head position does not make a
    // straight step look diagonal. Equal or diagonal points give an empty size, which draws
    // nothing.
    const bool sameColumn = static_cast<int>(a.x) == static_cast<int>(b.x);
    const bool sameRow = static_cast<int>(a.y) == static_cast<int>(b.y);
    if (sameColumn && !sameRow) piece->setContentSize({side, side + std::fabs(a.y - b.y)});
    else if (sameRow && !sameColumn) piece->setContentSize({side + std::fabs(a.x - b.x), side});
    else piece->setContentSize({0.f, 0.f});
    piece->setPosition(middle(a, b));
    piece->setVisible(true);
}

// The head faces along the last step of the path. A path of one cell has no such step, so the
// direction of the last animation step is used, and with no step either the head is left where it
// is.
void RectFillPath::placeHeadAtEnd() {
    if (!parent_ || path_.empty()) return;
    const qv::Vec2 head = pixel(path_.back());
    if (path_.size() >= 2) {
        const qv::Vec2& a = path_[path_.size() - 2];
        const qv::Vec2& b = path_.back();
        const _Dir d = dirOf({std::trunc(a.x), std::trunc(a.y)}, {std::trunc(b.x), std::trunc(b.y)});
        // Steps that are not one of the four directions face down, as a vertical code 3 does.
        parent_->updateCatHeadPos(head, headRotation(d == kDirNone ? kDirDown : d));
        return;
    }
    if (steps_.empty()) return;
    parent_->updateCatHeadPos(head, headRotation(steps_.back().dir));
}

void RectFillPath::finishSteps() {
    // Cleared first, so the redraw below can take back the pieces the steps were holding.
    animating_ = false;
    for (auto& s : steps_) {
        if (s.type == kAniBackward) {
            if (s.piece) s.piece->setVisible(false);
            if (s.extra) s.extra->setVisible(false);
        } else {
            // A growth cut short still leaves the whole new piece in place.
            stretch(s.piece, s.from, s.to);
        }
    }
    // A body that grew is already complete with its stretched piece; one that was cut back still
    // shows more than path_ and has to be redrawn.
    if (shortened_) redrawPath(path_);
    placeHeadAtEnd();
}

// Animates the last step of path_, which must already be the new path and not empty. With a single
// point the step starts from grid point (0,0) facing down.
void RectFillPath::buildForwardStep(float durationMs) {
    const std::size_t n = path_.size();
    _AniStep s;
    s.type = kAniForward;
    if (n >= 2) {
        s.dir = dirOf(path_[n - 2], path_[n - 1]);
        s.from = pixel(path_[n - 2]);
    } else {
        s.dir = kDirDown;
        s.from = pixel({0.f, 0.f});
    }
    s.to = pixel(path_.back());
    s.start = nowMs();
    s.end = s.start + durationMs;
    s.duration = durationMs;
    s.piece = takePiece();
    if (s.piece) {
        const float side = kPieceSize * scale();
        s.piece->setContentSize({side, side});
        if (s.piece->getLocalZOrder() != kMovingZ) s.piece->setLocalZOrder(kMovingZ);
    }
    steps_.assign(1, s);
}

// Must run before path_ is replaced, since the removed points are read from it. The steps follow
// one another without gaps. Cutting 2 of 5 points gives step 0 from point 4 to 3 during the first
// half of totalMs, and step 1 from point 3 to 2 during the second. removed must be at least 1, as
// the time is divided by it.
void RectFillPath::buildBackwardSteps(std::size_t removed, float totalMs) {
    const std::vector<qv::Vec2>& old = path_;  // still the old path here
    // Signed, so that the index before the first point becomes -1 and can be tested instead of
    // wrapping round.
    const long m = static_cast<long>(old.size());
    const double now = nowMs();
    const float t = totalMs / static_cast<float>(removed);
    steps_.clear();
    for (std::size_t i = 0; i < removed; ++i) {
        const long ii = static_cast<long>(i);
        _AniStep s;
        s.type = kAniBackward;
        const long hi = m - 1 - ii;
        const long lo = m - 2 - ii;
        if (hi >= 0 && hi < m) {
            s.piece = takePiece();
            if (s.piece) {
                const float side = kPieceSize * scale();
                s.piece->setContentSize({side, side});
            }
        } else {
            QV_LOG("error: getBackRunSprite()");
        }
        if (lo >= 0 && hi < m) {
            // Read from the earlier point to the later one, so the head keeps facing forward while
            // it backs up.
            s.dir = dirOf(old[static_cast<std::size_t>(lo)], old[static_cast<std::size_t>(hi)]);
        } else {
            QV_LOG("error: getBackReDirByOffset()");
            s.dir = kDirLeft;
        }
        s.from = pixel(hi >= 0 ? old[static_cast<std::size_t>(hi)] : qv::Vec2());
        s.to = pixel(lo >= 0 ? old[static_cast<std::size_t>(lo)] : qv::Vec2());
        s.start = now + static_cast<double>(ii) * t;
        s.end = s.start + t;
        s.duration = t;
        steps_.push_back(s);
    }
    // When a single cell remains, the last step also gets a square, which update() shows on that
    // cell while the step runs.
    if (newCount_ == 1 && !steps_.empty()) {
        qv::NineSliceSprite* extra = takePiece();
        if (extra) {
            extra->setContentSize({kPieceSize, kPieceSize});
            extra->setVisible(false);
            steps_.back().extra = extra;
        }
    }
}

// The order matters: a running step is finished against the old path_, then the lengths are
// compared, and then path_ is replaced. A shorter path leaves early and lets update() do the
// drawing, while the other cases settle or redraw the body here.
void RectFillPath::setFillRectPath(const std::vector<qv::Vec2>& path, bool refreshSkin) {
    if (stopped_) return;
    headAniArmed_ = true;
    if (refreshSkin) {
        const qv::Color3B colour = SkinUtils::getInstance()->getLowFloorColor();
        for (qv::NineSliceSprite* p : pool_) {
            p->setAnchorPoint({0.5f, 0.5f});
            p->removeAllChildren();
            p->stopAllActions();
            p->setScale(1.f);
            p->setColor(colour);
        }
    }
    if (animating_) finishSteps();
    if (parent_) parent_->onShowCover(false);

    const bool hadPath = !path_.empty();
    newCount_ = path.size();
    // With no earlier path the old length counts as 1, so a first path of one cell is treated as
    // unchanged and a longer one as grown.
    oldCount_ = hadPath ? path_.size() : 1;
    bool growing = false;
    if (hadPath && newCount_ != oldCount_) {
        if (newCount_ < oldCount_) {
            const std::size_t k = oldCount_ - newCount_;
            buildBackwardSteps(k, backwardTotalMs(k));
            // update() redraws from this copy while the removed cells disappear one by one; path_
            // already holds the final state.
            previousPath_ = path_;
            path_ = path;
            shortened_ = true;
            animating_ = true;
            return;
        }
        growing = true;
    }
    shortened_ = false;
    path_ = path;

    if (growing) {
        if (oldCount_ == 0 || oldCount_ > path_.size()) {
            QV_LOG("error: data is wrong!");
            runs_.clear();
        } else {
            // The static body stops at the old length and the step stretches out the rest. Growing
            // from 3 to 4 points draws the first 3 and animates from the third to the fourth.
            runs_ = mergeRuns(std::vector<qv::Vec2>(path_.begin(), path_.begin() + static_cast<long>(oldCount_)));
        }
    } else {
        runs_ = mergeRuns(path_);
    }

    // At an unchanged length only the head is placed. A caller that needs the pieces drawn again
    // must pass refreshSkin.
    if (!refreshSkin && newCount_ == oldCount_) {
        placeHeadAtEnd();
        return;
    }
    steps_.clear();
    redraw(runs_);
    if (newCount_ > oldCount_) {
        // A first path is already drawn whole, so its step lasts 0 ms and ends at the next update,
        // which puts the head in place.
        buildForwardStep(growing ? kGrowMs : 0.f);
        animating_ = true;
    } else {
        animating_ = false;
    }
}

void RectFillPath::fixedRareOccasionBugs() {
    if (animating_) finishSteps();
}

void RectFillPath::showWinEffect() {
    stopAllActions();
    const float s = getScale();
    runAction(qv::Sequence::create(qv::ScaleTo::create(0.1f, s * 1.1f), qv::ScaleTo::create(0.1f, s),
                                   qv::DelayTime::create(0.3f)));
}

void RectFillPath::resetView() {
    // This also removes the pooled sprites and timing_, so every list holding pointers to them is
    // emptied here and a new timing node is made at the end. The parent set by initWithParent
    // stays.
    removeAllChildrenWithCleanup(true);
    pool_.clear();
    inUse_.clear();
    steps_.clear();
    path_.clear();
    previousPath_.clear();
    runs_.clear();
    oldCount_ = newCount_ = 0;
    shortened_ = animating_ = headAniArmed_ = headAniRunning_ = stopped_ = false;
    unscheduleUpdate();
    scheduleUpdate();
    timing_ = qv::Node::create();
    addChild(timing_);
}

void RectFillPath::update(float /*dt*/) {
    if (!animating_ || steps_.empty()) return;
    const double now = nowMs();

    // Runs once for each accepted path, as setFillRectPath arms it and the start disarms it.
    if (oldCount_ != 0 && headAniArmed_ && parent_) {
        parent_->playAniMation(2);
        parent_->playAniMation(3);
        headAniRunning_ = true;
        headAniArmed_ = false;
        // Drops the pending return to idle from an earlier step, which would otherwise cut the new
        // animation short when steps follow within 0.4 seconds.
        timing_->stopAllActions();
        timing_->runAction(qv::Sequence::create(qv::DelayTime::create(kHeadAniSeconds), qv::CallFunc::create([this] {
                                                    if (parent_) parent_->playAniMation(2);
                                                    headAniRunning_ = false;
                                                })));
    }

    bool allEnded = true;
    bool backward = false;
    // Backward steps are stored in time order, so a finished step places the head first and the
    // step now running then overrides it. After a stalled frame several may finish in the same
    // pass.
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        _AniStep& s = steps_[i];
        const float rot = headRotation(s.dir);
        if (s.type == kAniForward) {
            // Tested before the running case, so a step of 0 ms never reaches the division by its
            // duration.
            if (now >= s.end) {
                stretch(s.piece, s.from, s.to);
                if (parent_) parent_->updateCatHeadPos(s.to, rot);
            } else if (now >= s.start) {
                allEnded = false;
                const float p = static_cast<float>((now - s.start) / static_cast<double>(s.duration));
                const qv::Vec2 head = s.from + (s.to - s.from) * p;
                if (parent_) parent_->updateCatHeadPos(head, rot);
                // The piece reaches half a step ahead of the head, never past the new cell.
                const qv::Vec2 ahead = head + (s.to - s.from) * 0.5f;
                // For a step of 100 pixels at progress 0.3 the head is at 30 and the piece reaches
                // 80; from progress 0.5 on it stays at 100.
                const float reach = std::min((ahead - s.from).length(), (s.to - s.from).length());
                // The lower bound avoids dividing by zero when both ends of a step are the same
                // point.
                const qv::Vec2 unit = (s.to - s.from) / std::max((s.to - s.from).length(), 1e-6f);
                stretch(s.piece, s.from, s.from + unit * reach);
            } else {
                allEnded = false;
            }
            continue;
        }
        backward = true;
        if (now >= s.end) {
            if (s.piece) s.piece->setVisible(false);
            if (s.extra) s.extra->setVisible(false);
            if (parent_) parent_->updateCatHeadPos(s.to, rot);
        } else if (now < s.start) {
            allEnded = false;
            if (s.piece) s.piece->setVisible(false);
        } else {
            allEnded = false;
            // Step i draws the body without its last i + 1 points: with 5 points before the cut,
            // step 1 keeps 3. The kept body ends at s.to, and the step's own piece covers the
            // stretch from there to the head.
            const std::size_t keep = previousPath_.size() > i + 1 ? previousPath_.size() - (i + 1) : 0;
            redrawPath(std::vector<qv::Vec2>(previousPath_.begin(), previousPath_.begin() + static_cast<long>(keep)));
            const float p = static_cast<float>((now - s.start) / static_cast<double>(s.duration));
            const qv::Vec2 head = s.from + (s.to - s.from) * p;
            if (parent_) parent_->updateCatHeadPos(head, rot);
            stretch(s.piece, head, s.to);
            if (s.extra) {
                s.extra->setPosition(s.to);
                s.extra->setScale(scale());
                s.extra->setVisible(true);
            }
        }
    }
    if (!allEnded) return;
    // Cleared before the redraw below, so the pieces of the finished steps go back to the pool. A
    // forward step needs no redraw, as its piece stays on as part of the body.
    animating_ = false;
    if (backward) {
        placeHeadAtEnd();
        redrawPath(path_);
    }
}
