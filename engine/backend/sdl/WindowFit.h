// Window sizes that fit the desktop, apart from SDL so they can be tested: an asked size (or the
// design's) shrunk to the usable area keeping its shape, and the smallest size a player may drag
// the window down to.
#pragma once

namespace qv::sdl {

struct WindowSize {
    int width = 0;
    int height = 0;
    bool operator==(const WindowSize&) const = default;
};

// Room for the title bar and frame, which the usable area does not exclude before the window
// exists.
constexpr int kDecorationAllowance = 48;
// The smallest window height; the width follows the window's shape.
constexpr int kMinWindowHeight = 360;

// wanted scaled down (never up) to fit areaWidth x (areaHeight - kDecorationAllowance), keeping
// its shape, at least 1 x 1. An area that is not above 0 leaves wanted as it is.
WindowSize fitToArea(WindowSize wanted, int areaWidth, int areaHeight);

// kMinWindowHeight tall with the shape of opened; never larger than opened itself.
WindowSize minimumWindowSize(WindowSize opened);

}  // namespace qv::sdl
