/*
 * Works out the board's scale and origin and keeps them in two file-level variables.
 * applyBoardLayout runs the steps in the order they depend on: fitCellScale picks the scale,
 * SetCellScaleFactor stores it, and SetCellOrgCoord derives the origin from the stored scale. From
 * then on MapLogicAxisToPixelPoint turns grid points into pixels. The functions in namespace board
 * work from their arguments alone and touch neither variable.
 */
#include "game/play/BoardGeometry.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Director.h"
#include "game/data/DesignSize.h"

namespace {
// The two belong together: an origin is right only for the scale it was computed with, so a new
// scale needs SetCellOrgCoord again.
float g_cellScale = 1.f;
qv::Vec2 g_boardOrigin{0.f, 0.f};

// Distance in design pixels from the first to the middle column (or row) of count cells.
float middleOffset(int count) {
    // Seven cells give floor(3.5) * 143 = 429, the centre of the fourth. Six give 3 * 143 - 71 =
    // 358, between the third and fourth centres.
    const float half = static_cast<float>(count) * 0.5f;
    if (half == std::floor(half)) return half * board::kCellPitch - board::kHalfPitchEven;
    return std::floor(half) * board::kCellPitch;
}
}  // namespace

namespace board {

float chooseCellScale(const qv::Size& visibleSize, int maxX, int maxY) {
    maxX = std::max(maxX, 0);
    maxY = std::max(maxY, 0);
    // Both directions share one available length, which in portrait comes from the width.
    const double available =
        std::min(visibleSize.width / kWidthDivisor, visibleSize.height / kWidthDivisor) - kAvailableMargin;
    // The added room also keeps the divisor above zero for a single column or row.
    const double sx = available / (maxX * static_cast<double>(kCellPitch) + kGridRoom);
    const double sy = available / (maxY * static_cast<double>(kCellPitch) + kGridRoom);
    // On 750 x 1334 about 690 is available. With maxX 6 and maxY 8 the quotients are about 0.69
    // and 0.54, and the floor raises the result to 0.68; a 3 x 3 grid reaches 1.64 and is cut to
    // 0.92.
    const double s = std::max(std::min(std::min(sx, sy), kMaxScale), kMinScale);
    return static_cast<float>(s);
}

qv::Vec2 boardOrigin(const qv::Vec2& visibleOrigin, const qv::Size& visibleSize, float s, int maxX, int maxY) {
    const float offX = middleOffset(std::max(maxX, 0) + 1);
    const float offY = middleOffset(std::max(maxY, 0) + 1);
    return {visibleOrigin.x + (visibleSize.width * 0.5f - s * offX),
            visibleOrigin.y + kCentreLift + (visibleSize.height * 0.5f - s * offY)};
}

qv::Vec2 gridToPixel(const qv::Vec2& origin, float s, const qv::Vec2& p) {
    return {origin.x + kCellPitch * s * p.x, origin.y + kCellPitch * s * p.y};
}

qv::Rect boardExtent(const qv::Vec2& origin, float s, int maxX, int maxY) {
    // Grid points are picture centres, so half a picture is added on each side: seven columns at
    // scale 1 cover 6 * 143 + 135 = 993 pixels.
    const float half = kCellSize * 0.5f * s;
    const qv::Vec2 low = gridToPixel(origin, s, {0.f, 0.f});
    const qv::Vec2 high =
        gridToPixel(origin, s, {static_cast<float>(std::max(maxX, 0)), static_cast<float>(std::max(maxY, 0))});
    return {low.x - half, low.y - half, high.x - low.x + 2.f * half, high.y - low.y + 2.f * half};
}

float barScale(const qv::Size& visibleSize) {
    return std::min(visibleSize.width / DesignSize::kWidth, visibleSize.height / DesignSize::kHeight);
}

float matchPanelDrop(const qv::Size& visibleSize) {
    // The width test avoids a division by zero. A ratio of exactly 2 does not count as tall.
    const bool tall = visibleSize.width > 0.f && visibleSize.height / visibleSize.width > 2.f;
    return tall ? kMatchPanelDropTall : kMatchPanelDrop;
}

Band freeBand(const qv::Vec2& visibleOrigin, const qv::Size& visibleSize) {
    const float k = barScale(visibleSize);
    const float top = visibleOrigin.y + visibleSize.height;
    // On 750 x 1334 with origin 0 and k = 1, the countdown ends at 1106, the gift at 1072 and the
    // match panel at 1088, so the band runs from 207 to 1072.
    const float levelBar = std::min(top - kCountdownBelowTop - kCountdownHalfHeight * k,
                                    top - kGiftBelowTop - kGiftPictureBelow * k);
    const float matchPanel = top - matchPanelDrop(visibleSize) - kMatchPanelReach * k;
    return {visibleOrigin.y + kButtonRowY + kButtonHalfHeight * k, std::min(levelBar, matchPanel)};
}

float fitCellScale(const qv::Vec2& visibleOrigin, const qv::Size& visibleSize, int maxX, int maxY) {
    maxX = std::max(maxX, 0);
    maxY = std::max(maxY, 0);
    const float rule = chooseCellScale(visibleSize, maxX, maxY);
    const Band band = freeBand(visibleOrigin, visibleSize);
    // The cell pictures of n columns span (n - 1) pitches and one picture.
    const float wide = (visibleSize.width - 2.f * kBoardRoom) / (static_cast<float>(maxX) * kCellPitch + kCellSize);
    // For 9 x 12 cells on that frame the rule says 0.68, the width allows about 0.57 and the
    // band's height about 0.50, so the height decides.
    const float high = (band.top - band.bottom - 2.f * kBoardRoom) / (static_cast<float>(maxY) * kCellPitch + kCellSize);
    // A landscape window leaves almost no band; the board then keeps a playable size over the bars.
    return std::max(std::min({rule, wide, high}), kLeastFitScale);
}

qv::Vec2 fitBoardOrigin(const qv::Vec2& visibleOrigin, const qv::Size& visibleSize, float s, int maxX, int maxY) {
    qv::Vec2 origin = boardOrigin(visibleOrigin, visibleSize, s, maxX, maxY);
    const Band band = freeBand(visibleOrigin, visibleSize);
    const qv::Rect extent = boardExtent(origin, s, maxX, maxY);
    // Only y moves. The band's middle less half the board's height is the lower edge of the
    // pictures; half a picture more gives the centre of row 0, which is what the origin means.
    if (extent.minY() < band.bottom + kBoardRoom || extent.maxY() > band.top - kBoardRoom)
        origin.y = (band.bottom + band.top) * 0.5f - extent.size.height * 0.5f + kCellSize * 0.5f * s;
    return origin;
}

}  // namespace board

void SetCellScaleFactor(float s) { g_cellScale = s; }
float GetCellScaleFactor() { return g_cellScale; }

void SetCellOrgCoord(const int& maxX, const int& maxY, const qv::Vec2& visibleOrigin, const qv::Size& visibleSize) {
    g_boardOrigin = board::fitBoardOrigin(visibleOrigin, visibleSize, g_cellScale, maxX, maxY);
}

void SetCellOrgCoord(const int& maxX, const int& maxY) {
    const qv::Director* d = qv::Director::getInstance();
    SetCellOrgCoord(maxX, maxY, d->getVisibleOrigin(), d->getVisibleSize());
}

qv::Vec2 GetCellOrgCoord() { return g_boardOrigin; }

qv::Vec2 MapLogicAxisToPixelPoint(const qv::Vec2& p) { return board::gridToPixel(g_boardOrigin, g_cellScale, p); }

float applyBoardLayout(const qv::Vec2& visibleOrigin, const qv::Size& visibleSize, int maxX, int maxY) {
    const float s = board::fitCellScale(visibleOrigin, visibleSize, maxX, maxY);
    // Must come before SetCellOrgCoord, which reads the stored scale; the other way round, the
    // origin would be computed for the previous board's scale.
    SetCellScaleFactor(s);
    SetCellOrgCoord(maxX, maxY, visibleOrigin, visibleSize);
    return s;
}

// Reads the visible rectangle at the time of the call, so a layout made earlier does not follow a
// later change of it.
float applyBoardLayout(int maxX, int maxY) {
    const qv::Director* d = qv::Director::getInstance();
    return applyBoardLayout(d->getVisibleOrigin(), d->getVisibleSize(), maxX, maxY);
}
