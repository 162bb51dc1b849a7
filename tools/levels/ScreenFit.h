// Whether a board fits the play screens, by the game's own layout (game/play/BoardGeometry):
// the cell scale and origin the level and match screens would choose, on the visible rectangle
// the no-border design resolution leaves on a frame. A board fits when every cell picture lies
// inside the visible width and inside the free band, between the bottom buttons and the lowest
// widget of the top bars (the level screen's countdown bar, the match screen's panel).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Types.h"
#include "tools/levels/LevelFile.h"

namespace qv::levels {

struct Frame {
    const char* name;
    float width;
    float height;
};

// The design frame and the frames of today's phones and tablets: 750x1334, 1080x2340,
// 1080x2400, 1080x2520 and 1536x2048 (the first is the design frame).
const std::vector<Frame>& checkedFrames();

// The board as the play screens lay it out on a frame: the visible rectangle in design units,
// the cell scale and where grid point (0, 0) goes (board::gridToPixel maps the rest).
struct FrameLayout {
    qv::Vec2 visibleOrigin;
    qv::Size visibleSize;
    float scale = 0.f;
    qv::Vec2 origin;
};

FrameLayout layoutOnFrame(int maxX, int maxY, const Frame& frame);

struct FitResult {
    float scale = 0.f;    // the cell scale the screens choose
    bool fits = true;
    bool tooWide = false;  // cell pictures cut by the screen's sides
    bool tooTall = false;  // under the bar or the bottom buttons
};

FitResult fitOnFrame(int maxX, int maxY, const Frame& frame);

// Empty when the level fits the design frame, else why not. The level tools make and accept
// boards by this rule.
std::string screenFitProblem(const Level& cells);

// Every checked frame the level does not fit, sides included, one sentence each. The layout
// lowers the cell scale until the board fits, so a board inside the board limits fits every
// frame and this stays empty; a finding means a board far past the limits (the scale stops at
// its least) or a layout that has come apart from its bars.
std::vector<std::string> frameFitFindings(const Level& cells);

}  // namespace qv::levels
