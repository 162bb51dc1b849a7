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

// The design frame and taller phone frames up to 9:21.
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

// Empty when the level fits, else why not, naming the first failing frame: between the bar and
// the buttons on every checked frame, inside the sides on the design frame. (Taller frames
// show less width, and the cell scale stops at its floor, so 6 and 7 columns run past their
// sides whatever the level.)
std::string screenFitProblem(const Level& cells);

}  // namespace qv::levels
