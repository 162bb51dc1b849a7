/*
 * Each function derives one ratio from the sizes it is given and rounds to whole pixels, keeping
 * computed sides at 1 or more.
 */
#include "engine/backend/sdl/WindowFit.h"

#include <algorithm>
#include <cmath>

namespace qv::sdl {

WindowSize fitToArea(WindowSize wanted, int areaWidth, int areaHeight) {
    wanted.width = std::max(wanted.width, 1);
    wanted.height = std::max(wanted.height, 1);
    const int usableHeight = areaHeight - kDecorationAllowance;
    if (areaWidth <= 0 || usableHeight <= 0) return wanted;
    // Wanted 1000 x 2000 in an area 1920 x 1048 leaves 1000 usable rows; the ratios are 1.92 and
    // 0.5, so the result is 500 x 1000.
    const double scale = std::min({1.0, static_cast<double>(areaWidth) / wanted.width,
                                   static_cast<double>(usableHeight) / wanted.height});
    if (scale >= 1.0) return wanted;
    const auto scaled = [scale](int side, int limit) {
        return std::clamp(static_cast<int>(std::lround(side * scale)), 1, limit);
    };
    return WindowSize{scaled(wanted.width, areaWidth), scaled(wanted.height, usableHeight)};
}

WindowSize minimumWindowSize(WindowSize opened) {
    if (opened.width <= 0 || opened.height <= 0) return WindowSize{1, 1};
    // A window this short is its own minimum.
    if (opened.height <= kMinWindowHeight) return opened;
    const double shape = static_cast<double>(opened.width) / opened.height;
    // 720 x 1280 has shape 0.5625, so the width is 202.5, rounded to 203.
    return WindowSize{std::max(1, static_cast<int>(std::lround(kMinWindowHeight * shape))), kMinWindowHeight};
}

}  // namespace qv::sdl
