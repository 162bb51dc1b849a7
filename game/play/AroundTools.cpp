/*
 * Picks free grid points and puts decoration sprites on them. setValuesWith records the level, how
 * many decorations it wants and the free points inside the board; resetView draws from those at
 * random and, when they run short, has searchOuter collect points beside the board. place chooses
 * an unused picture and maps the point through the shared board geometry, so scale and origin must
 * be set before resetView. Since resetView uses up the points and pictures, setValuesWith belongs
 * before each call of it.
 */
#include "game/play/AroundTools.h"

#include <algorithm>
#include <cstdlib>

#include "engine/scene/Director.h"
#include "engine/core/Log.h"
#include "engine/scene/Sprite.h"
#include "game/data/ConfigData.h"
#include "game/play/BoardGeometry.h"

namespace {
constexpr int kLineLength = 7;   // positions scanned per line beside the board
constexpr int kInnerLimit = -3;  // left and bottom lines go no further out than this
constexpr int kOuterLimit = 7;   // right and top lines go no further than this
// Compared in long long, so adding 1 to the largest int cannot overflow.
constexpr long long kMaxGridSide = 256;  // far beyond any board that fits on a screen
enum Side { kLeft = 0, kRight = 1, kTop = 2, kBottom = 3 };
}  // namespace

AroundTools* AroundTools::create() { return qv::createAutoreleased<AroundTools>(); }

bool AroundTools::init() {
    if (!qv::Layer::init()) return false;
    const qv::Director* d = qv::Director::getInstance();
    // onScreen later measures against these copies of the visible rectangle, not against the
    // director's current one.
    visibleSize_ = d->getVisibleSize();
    visibleOrigin_ = d->getVisibleOrigin();
    setContentSize(visibleSize_);
    return true;
}

const std::map<int, std::string>& AroundTools::pictures() {
    static const std::map<int, std::string> table = {
        {1, "env/001.png"},  {2, "env/002.png"},  {3, "env/003.png"},  {11, "env/101.png"}, {12, "env/102.png"},
        {13, "env/103.png"}, {21, "env/201.png"}, {22, "env/202.png"}, {23, "env/203.png"}, {31, "env/301.png"},
        {32, "env/302.png"}, {33, "env/303.png"}, {41, "env/301.png"}, {42, "env/302.png"}, {43, "env/303.png"},
    };
    return table;
}

// Chapter 1 gets one decoration on level 7, two on level 8 and none from level 10 on; chapter 2
// and later get three on every level.
int AroundTools::wantedFor(unsigned long chapter, unsigned long level) {
    if (chapter == 0) return 0;
    if (chapter == 1) {
        if (level == 6 || level == 7) return 1;
        if (level == 8 || level == 9) return 2;
        return 0;
    }
    return 3;
}

void AroundTools::setValues(const unsigned long& chapter, const unsigned long& level) {
    ConfigData* data = ConfigData::getInstance();
    setValuesWith(chapter, level, data->getCopyCoordInfo(), data->getMaxCoordX(), data->getMaxCoordY(),
                  GetCellScaleFactor());
}

void AroundTools::setValuesWith(unsigned long chapter, unsigned long level, const std::vector<qv::Vec2>& map,
                                int maxX, int maxY, float scale) {
    chapter_ = chapter;
    level_ = level;
    // The lists of the previous level stay as they are here. That is harmless only because
    // resetView leaves on the same condition, so the two tests must be changed together.
    if (chapter < 2 && level < 6) return;
    map_ = map;
    innerGaps_.clear();
    outer_.clear();
    usedKeys_.clear();
    wanted_ = wantedFor(chapter, level);
    scale_ = scale;
    // Negative maxima count as 0, so the grid has at least one point and the sizes computed from
    // it stay positive.
    maxX_ = std::max(maxX, 0);
    maxY_ = std::max(maxY, 0);
    // A damaged level file can name a cell far away; its grid would not fit in memory, and no
    // decoration could stand on a board that size anyway.
    if (static_cast<long long>(maxX_) + 1 > kMaxGridSide || static_cast<long long>(maxY_) + 1 > kMaxGridSide) {
        QV_LOG("AroundTools: a board of %d x %d positions gets no decorations", maxX_, maxY_);
        // With nothing wanted and no gaps listed, resetView places nothing and does not reach
        // searchOuter.
        wanted_ = 0;
        maxX_ = maxY_ = 0;
        return;
    }
    // One flag per grid point, row after row: with maxX_ = 2 a row has 3 flags, and point (1, 2)
    // is flag 2 * 3 + 1 = 7.
    std::vector<char> taken(static_cast<std::size_t>(maxX_ + 1) * static_cast<std::size_t>(maxY_ + 1), 0);
    for (const auto& p : map_) {
        const int x = static_cast<int>(p.x);
        const int y = static_cast<int>(p.y);
        // Cells outside the rectangle are skipped, as their index would fall on another point's
        // flag or outside the vector.
        if (x < 0 || y < 0 || x > maxX_ || y > maxY_) continue;
        taken[static_cast<std::size_t>(y) * static_cast<std::size_t>(maxX_ + 1) + static_cast<std::size_t>(x)] = 1;
    }
    for (int y = 0; y <= maxY_; ++y)
        for (int x = 0; x <= maxX_; ++x)
            if (!taken[static_cast<std::size_t>(y) * static_cast<std::size_t>(maxX_ + 1) + static_cast<std::size_t>(x)])
                innerGaps_.emplace_back(static_cast<float>(x), static_cast<float>(y));
}

void AroundTools::resetView() {
    removeAllChildren();
    placed_.clear();
    if (!(chapter_ > 1 || level_ > 5)) return;
    // Counted before the loop, which shrinks the list. With 3 wanted and 1 gap, one decoration
    // goes inside and missing becomes 2.
    const int gaps = static_cast<int>(innerGaps_.size());
    for (int i = 0, n = std::min(wanted_, gaps); i < n; ++i) {
        // The loop runs at most as often as there are gaps, so the list is not empty here and the
        // remainder is defined. Erasing the pick keeps it from being drawn again.
        const std::size_t pick = static_cast<std::size_t>(std::rand()) % innerGaps_.size();
        place(innerGaps_[pick]);
        innerGaps_.erase(innerGaps_.begin() + static_cast<long>(pick));
    }
    if (gaps >= wanted_) return;
    const int missing = wanted_ - gaps;
    searchOuter(missing);
    // searchOuter may find more points than are missing, hence the second random draw, or fewer,
    // and then the level simply gets fewer decorations.
    for (int i = 0, n = std::min(missing, static_cast<int>(outer_.size())); i < n; ++i) {
        const std::size_t pick = static_cast<std::size_t>(std::rand()) % outer_.size();
        place(outer_[pick]);
        outer_.erase(outer_.begin() + static_cast<long>(pick));
    }
}

void AroundTools::place(const qv::Vec2& p) {
    // Chapter 5 gives c = 1 and the keys 1, 2, 3, 11 and 13. A multiple of 4 gives c = 0, where 1
    // and 3 are listed twice and so come up more often than 2.
    const int c = static_cast<int>(chapter_ % 4);
    std::vector<int> candidates;
    for (int key : {1, 2, 3, 10 * c + 1, 10 * c + 3})
        if (std::find(usedKeys_.begin(), usedKeys_.end(), key) == usedKeys_.end()) candidates.push_back(key);
    if (candidates.empty()) {
        QV_LOG("AroundTools: no decoration left to place");
        return;
    }
    const int key = candidates[static_cast<std::size_t>(std::rand()) % candidates.size()];
    // The key is spent even if its sprite cannot be created; placed_ records only points that
    // really got a sprite.
    usedKeys_.push_back(key);
    const auto& table = pictures();
    const auto it = table.find(key);
    if (it == table.end()) return;
    qv::Sprite* s = qv::Sprite::createWithSpriteFrameName(it->second);
    if (!s) return;
    s->setScale(scale_);
    s->setPosition(MapLogicAxisToPixelPoint(p));
    addChild(s);
    placed_.push_back(p);
}

// Takes the origin from the shared geometry but the scale from setValuesWith, so both must stem
// from the same layout or the test and the final sprite position disagree. At scale 0.8 the centre
// must lie more than 54 pixels from the left edge. Lines above and below the board keep a wider
// margin on the right and at the bottom than lines beside it.
bool AroundTools::onScreen(const qv::Vec2& p, bool vertical) const {
    const qv::Vec2 org = GetCellOrgCoord();
    const float s = scale_;
    const float x = org.x + board::kCellPitch * s * p.x;
    const float y = org.y + board::kCellPitch * s * p.y;
    const float ox = visibleOrigin_.x, oy = visibleOrigin_.y;
    const float w = visibleSize_.width, h = visibleSize_.height;
    if (vertical) {
        return ox + 67.5f * s < x && x < ox + w - 67.5f * s && oy + 67.5f * s + 250.f < y && y < oy + h - 280.f;
    }
    return ox + 67.5f * s < x && x < ox + w - 135.f * s && oy + 67.5f * s + 270.f < y && y < oy + h - 280.f;
}

void AroundTools::searchOuter(int missing) {
    // Indexed by Side: the first column or row just outside the board on each side. A board with
    // maxX_ = 4 starts at column -1 on the left and column 5 on the right.
    int line[4] = {-1, maxX_ + 1, maxY_ + 1, -1};
    bool finished[4] = {false, false, false, false};
    int side = maxY_ < maxX_ ? kTop : kLeft;
    const auto beyond = [&](int s) {
        return (s == kLeft || s == kBottom) ? line[s] < kInnerLimit : line[s] > kOuterLimit;
    };
    // Visits the sides in turn. Each visit to an unfinished side either finishes it or moves its
    // line one step outward until beyond() stops it, so the loop ends even when no point is on
    // screen.
    while (!(finished[0] && finished[1] && finished[2] && finished[3])) {
        if (!finished[side] && beyond(side)) finished[side] = true;
        if (!finished[side]) {
            int yield = 0;
            const bool vertical = side == kLeft || side == kRight;
            for (int i = 0; i < kLineLength; ++i) {
                const qv::Vec2 p = vertical ? qv::Vec2(static_cast<float>(line[side]), static_cast<float>(i))
                                            : qv::Vec2(static_cast<float>(i), static_cast<float>(line[side]));
                if (!onScreen(p, vertical)) continue;
                outer_.push_back(p);
                ++yield;
            }
            // Compared before missing is reduced. Once enough points are found, missing is 0 or
            // less, and each side still open is scanned once more and then finished, which widens
            // the choice for the random draw.
            if (yield < missing) line[side] += (side == kLeft || side == kBottom) ? -1 : 1;
            else finished[side] = true;
            missing -= yield;
        }
        side = (side + 1) % 4;
    }
}
