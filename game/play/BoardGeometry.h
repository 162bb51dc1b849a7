// Where the board sits on the screen. One uniform cell scale is chosen from the size of the
// level's grid, one origin centres the grid (lifted a little above the screen's middle), and
// every piece of the play screens maps grid points to pixels through the same process-wide pair.
// Only one board is laid out at a time, so a single scale and origin serve both play screens.
//
// The pure forms take the visible rectangle as arguments and are what the tests exercise.
#pragma once

#include "engine/core/Types.h"

namespace board {
constexpr float kCellPitch = 143.f;     // distance between neighbouring cell centres
constexpr float kCellSize = 135.f;      // cell picture, leaving 8 pixels between neighbours
constexpr double kGridRoom = 135.0;     // added to a grid span when choosing the scale
constexpr double kWidthDivisor = 1.0714285;
constexpr double kAvailableMargin = 10.0;
constexpr double kMinScale = 0.68;
constexpr double kMaxScale = 0.92;
constexpr float kCentreLift = 36.f;     // board centre above the screen centre
constexpr float kHalfPitchEven = 71.f;  // half pitch used for an even count of columns or rows

// The cell scale for a grid whose largest column is maxX and largest row maxY.
float chooseCellScale(const qv::Size& visibleSize, int maxX, int maxY);
// Pixel position of grid point (0, 0) for that grid at scale s.
qv::Vec2 boardOrigin(const qv::Vec2& visibleOrigin, const qv::Size& visibleSize, float s, int maxX, int maxY);
// Pixel position of grid point p for a board at origin with scale s; linear for any real p.
qv::Vec2 gridToPixel(const qv::Vec2& origin, float s, const qv::Vec2& p);
}  // namespace board

// Process-wide board state: the cell scale (initially 1) and the board origin (initially 0, 0).
void SetCellScaleFactor(float s);
float GetCellScaleFactor();
// Stores the origin for a grid of largest column maxX and row maxY, using the current scale.
// Call it after the scale has been set.
void SetCellOrgCoord(const int& maxX, const int& maxY, const qv::Vec2& visibleOrigin, const qv::Size& visibleSize);
// The same on the director's visible rectangle.
void SetCellOrgCoord(const int& maxX, const int& maxY);
qv::Vec2 GetCellOrgCoord();
qv::Vec2 MapLogicAxisToPixelPoint(const qv::Vec2& p);

// The scale choice of the play screens: chooses and stores the scale, then the origin. Returns
// the scale so the caller can hand it to the cell class as well.
float applyBoardLayout(const qv::Vec2& visibleOrigin, const qv::Size& visibleSize, int maxX, int maxY);
float applyBoardLayout(int maxX, int maxY);
