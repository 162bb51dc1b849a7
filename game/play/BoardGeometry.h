// Where the board sits on the screen. One uniform cell scale is chosen from the size of the
// level's grid, one origin centres the grid (lifted a little above the screen's middle), and
// every piece of the play screens maps grid points to pixels through the same process-wide pair.
// Only one board is laid out at a time, so a single scale and origin serve both play screens.
//
// The scale rule alone lets a large board run off a narrow frame (its floor is 0.68) or under
// the bars of a short one, so the layout lowers the scale where the board would not fit the
// free band: the visible width, and the height between the bottom buttons and the lowest
// widget of the top bars, of the level screen and the match screen alike. A board that fits
// at the rule's place stays there; one that does not is centred in the band.
//
// The pure forms take the visible rectangle as arguments and are what the tests and the level
// tool's fit check use.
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

// The bars the board keeps clear of, in design pixels; the widgets themselves are scaled by
// the screens' window scale, min(w / 750, h / 1334), about their centres (or the match panel's
// top edge), their places are not.
// Level screen: the countdown bar ("game/progress_02.png", 56 high) centred this far below the
// top; the level number and the clock sit above it.
constexpr float kCountdownBelowTop = 200.f;
constexpr float kCountdownHalfHeight = 28.f;
// Level screen: the reward gift's touch area (100 x 100) hangs from this far below the top, and
// the gift's picture, pulsing, reaches a little below it.
constexpr float kGiftBelowTop = 250.f;
constexpr float kGiftPictureBelow = 12.f;
// Both screens: the hint and video buttons ("viewGame" and "viewMatch", n_bc) centred 120 above
// the bottom; the taller hint button is 174 high.
constexpr float kButtonRowY = 120.f;
constexpr float kButtonHalfHeight = 87.f;
// Match screen: the panel ("viewMatch", n_tc/panel, 380 high, hung from its top edge) starts
// 10 below the top, 50 on a frame over twice as tall as wide; its lowest picture, the panel
// background, ends 236 below the panel's top.
constexpr float kMatchPanelDrop = 10.f;
constexpr float kMatchPanelDropTall = 50.f;
constexpr float kMatchPanelReach = 236.f;
// Room kept between the cell pictures and the bars or the screen's sides.
constexpr float kBoardRoom = 8.f;
// The fitting scale never goes below this (9 x 12 on a 3:4 tablet needs 0.32).
constexpr float kLeastFitScale = 0.2f;

// The window scale the screens give their bar widgets.
float barScale(const qv::Size& visibleSize);
// Where the match panel's top edge hangs below the top of the visible rectangle.
float matchPanelDrop(const qv::Size& visibleSize);

// The height the board may use: from the top of the bottom buttons to the lowest widget of
// the top bars of either play screen, in world y.
struct Band {
    float bottom = 0.f;
    float top = 0.f;
};
Band freeBand(const qv::Vec2& visibleOrigin, const qv::Size& visibleSize);

// The scale rule: the cell scale for a grid whose largest column is maxX and largest row maxY.
float chooseCellScale(const qv::Size& visibleSize, int maxX, int maxY);
// The rule's position: pixel position of grid point (0, 0) for that grid at scale s.
qv::Vec2 boardOrigin(const qv::Vec2& visibleOrigin, const qv::Size& visibleSize, float s, int maxX, int maxY);
// Pixel position of grid point p for a board at origin with scale s; linear for any real p.
qv::Vec2 gridToPixel(const qv::Vec2& origin, float s, const qv::Vec2& p);
// The rectangle the cell pictures of that grid cover.
qv::Rect boardExtent(const qv::Vec2& origin, float s, int maxX, int maxY);

// What the play screens use: the rule's scale, or the largest one at which the board (with
// kBoardRoom around it) fits the visible width and the free band when the rule's does not.
float fitCellScale(const qv::Vec2& visibleOrigin, const qv::Size& visibleSize, int maxX, int maxY);
// The rule's origin when the board lies inside the band there, else the band's middle.
qv::Vec2 fitBoardOrigin(const qv::Vec2& visibleOrigin, const qv::Size& visibleSize, float s, int maxX, int maxY);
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

// The layout of the play screens: chooses and stores the fitting scale, then the origin.
// Returns the scale so the caller can hand it to the cell class as well.
float applyBoardLayout(const qv::Vec2& visibleOrigin, const qv::Size& visibleSize, int maxX, int maxY);
float applyBoardLayout(int maxX, int maxY);
