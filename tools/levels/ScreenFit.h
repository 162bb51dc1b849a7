// Whether a board fits the play screen, by the game's own layout rule (game/play/BoardGeometry):
// the cell scale and origin the play screen would choose, on the visible rectangle the
// no-border design resolution leaves on a frame. A board fits when every cell picture lies
// inside the visible width and between the bottom button row and the countdown bar on top.
#pragma once

#include <string>
#include <vector>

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

// Design pixels kept free at the bottom of the visible rectangle for the button row, and at
// the top for the bar (200 below the top, 56 tall, so 228 down to its lower edge).
constexpr float kBottomButtonRoom = 250.f;
constexpr float kTopBarRoom = 228.f;

struct FitResult {
    bool fits = true;
    bool tooWide = false;  // cell pictures cut by the screen's sides
    bool tooTall = false;  // under the bar or the bottom buttons
};

FitResult fitOnFrame(int maxX, int maxY, const Frame& frame);

// Empty when the level fits the design frame, else why not. The level tools make and accept
// boards by this rule.
std::string screenFitProblem(const Level& cells);

// Every checked frame the level does not fit, sides included, one sentence each. The layout
// rule keeps the cell scale above its floor, so 7 columns run past the sides of the 1080x2340
// and 1080x2400 frames and 6 past those of 1080x2520, and the 3:4 tablet frame shows only 1000
// design pixels in height, so a board of 5 rows or more reaches its bars; these are reported,
// not refused.
std::vector<std::string> frameFitFindings(const Level& cells);

}  // namespace qv::levels
