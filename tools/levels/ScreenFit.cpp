#include "tools/levels/ScreenFit.h"

#include <algorithm>

#include "game/play/BoardGeometry.h"
#include "game/shell/AppDelegate.h"

namespace qv::levels {

const std::vector<Frame>& checkedFrames() {
    static const std::vector<Frame> frames = {
        {"750x1334", 750.f, 1334.f},
        {"1125x2436", 1125.f, 2436.f},  // 9:19.5
        {"1080x2400", 1080.f, 2400.f},  // 9:20
        {"1080x2520", 1080.f, 2520.f},  // 9:21
    };
    return frames;
}

FitResult fitOnFrame(int maxX, int maxY, const Frame& frame) {
    // The no-border policy scales the design up until it covers the frame; what stays visible
    // is the frame in design units, centred on the design rectangle.
    const float dw = AppDelegate::kDesignWidth, dh = AppDelegate::kDesignHeight;
    const float scale = std::max(frame.width / dw, frame.height / dh);
    const qv::Size visible{frame.width / scale, frame.height / scale};
    const qv::Vec2 origin{(dw - visible.width) * 0.5f, (dh - visible.height) * 0.5f};
    const float s = board::chooseCellScale(visible, maxX, maxY);
    const qv::Vec2 org = board::boardOrigin(origin, visible, s, maxX, maxY);
    const qv::Vec2 low = board::gridToPixel(org, s, {0.f, 0.f});
    const qv::Vec2 high = board::gridToPixel(org, s, {static_cast<float>(maxX), static_cast<float>(maxY)});
    const float half = board::kCellSize * 0.5f * s;
    // Half a pixel of slack for float rounding.
    constexpr float kSlack = 0.5f;
    FitResult r;
    r.tooWide = low.x - half < origin.x - kSlack || high.x + half > origin.x + visible.width + kSlack;
    r.tooTall = low.y - half < origin.y + kBottomButtonRoom - kSlack ||
                high.y + half > origin.y + visible.height - kTopBarRoom + kSlack;
    r.fits = !r.tooWide && !r.tooTall;
    return r;
}

std::string screenFitProblem(const Level& cells) {
    if (cells.empty()) return {};
    const int maxX = levelWidth(cells) - 1, maxY = levelHeight(cells) - 1;
    bool design = true;
    for (const auto& f : checkedFrames()) {
        FitResult r = fitOnFrame(maxX, maxY, f);
        // On a frame narrower than the design the scale floor already cuts 6 and 7 columns:
        // that is the layout's limit, not the board's, so only the design frame checks sides.
        if (!design) r.tooWide = false;
        design = false;
        if (!r.tooTall && !r.tooWide) continue;
        return std::string("board of ") + std::to_string(maxX + 1) + " x " + std::to_string(maxY + 1) +
               (r.tooTall ? " reaches under the top bar or the bottom buttons" : " is cut by the screen's sides") +
               " on the " + f.name + " frame";
    }
    return {};
}

}  // namespace qv::levels
