#include "game/play/BoardGeometry.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Director.h"

namespace {
float g_cellScale = 1.f;
qv::Vec2 g_boardOrigin{0.f, 0.f};

// Distance in design pixels from the first to the middle column (or row) of count cells.
float middleOffset(int count) {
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
    const double sx = available / (maxX * static_cast<double>(kCellPitch) + kGridRoom);
    const double sy = available / (maxY * static_cast<double>(kCellPitch) + kGridRoom);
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

}  // namespace board

void SetCellScaleFactor(float s) { g_cellScale = s; }
float GetCellScaleFactor() { return g_cellScale; }

void SetCellOrgCoord(const int& maxX, const int& maxY, const qv::Vec2& visibleOrigin, const qv::Size& visibleSize) {
    g_boardOrigin = board::boardOrigin(visibleOrigin, visibleSize, g_cellScale, maxX, maxY);
}

void SetCellOrgCoord(const int& maxX, const int& maxY) {
    const qv::Director* d = qv::Director::getInstance();
    SetCellOrgCoord(maxX, maxY, d->getVisibleOrigin(), d->getVisibleSize());
}

qv::Vec2 GetCellOrgCoord() { return g_boardOrigin; }

qv::Vec2 MapLogicAxisToPixelPoint(const qv::Vec2& p) { return board::gridToPixel(g_boardOrigin, g_cellScale, p); }

float applyBoardLayout(const qv::Vec2& visibleOrigin, const qv::Size& visibleSize, int maxX, int maxY) {
    const float s = board::chooseCellScale(visibleSize, maxX, maxY);
    SetCellScaleFactor(s);
    SetCellOrgCoord(maxX, maxY, visibleOrigin, visibleSize);
    return s;
}

float applyBoardLayout(int maxX, int maxY) {
    const qv::Director* d = qv::Director::getInstance();
    return applyBoardLayout(d->getVisibleOrigin(), d->getVisibleSize(), maxX, maxY);
}
