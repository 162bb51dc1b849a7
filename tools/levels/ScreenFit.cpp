/*
 * Works out where a board lands on a device frame and whether it overflows. The frame is first
 * turned into a visible rectangle in design units, BoardGeometry then picks the cell scale and
 * origin for it, and the resulting extent is compared with the screen's sides and the free band.
 * One entry point tests a level against the design frame alone, the other against the whole list,
 * and both word a failure through the same helper.
 */
#include "tools/levels/ScreenFit.h"

#include <algorithm>

#include "game/data/DesignSize.h"
#include "game/play/BoardGeometry.h"

namespace qv::levels {

// The design frame has to stay first, because screenFitProblem takes front() as its frame. The
// list is built once, so the returned reference stays valid.
const std::vector<Frame>& checkedFrames() {
    static const std::vector<Frame> frames = {
        {"750x1334", 750.f, 1334.f},
        {"1080x2340", 1080.f, 2340.f},  // 9:19.5
        {"1080x2400", 1080.f, 2400.f},  // 9:20
        {"1080x2520", 1080.f, 2520.f},  // 9:21
        {"1536x2048", 1536.f, 2048.f},  // 3:4 tablet: the design's width, 1000 of its height
    };
    return frames;
}

FrameLayout layoutOnFrame(int maxX, int maxY, const Frame& frame) {
    // The no-border policy scales the design up until it covers the frame; what stays visible
    // is the frame in design units, centred on the design rectangle.
    const float dw = DesignSize::kWidth, dh = DesignSize::kHeight;
    // On 1080x2340 with a 750 x 1334 design the height ratio wins, 1.754 over 1.44, so about 616
    // of the 750 units of width stay visible and the left edge sits near x = 67.
    const float scale = std::max(frame.width / dw, frame.height / dh);
    FrameLayout l;
    l.visibleSize = {frame.width / scale, frame.height / scale};
    l.visibleOrigin = {(dw - l.visibleSize.width) * 0.5f, (dh - l.visibleSize.height) * 0.5f};
    l.scale = board::fitCellScale(l.visibleOrigin, l.visibleSize, maxX, maxY);
    l.origin = board::fitBoardOrigin(l.visibleOrigin, l.visibleSize, l.scale, maxX, maxY);
    return l;
}

FitResult fitOnFrame(int maxX, int maxY, const Frame& frame) {
    const FrameLayout l = layoutOnFrame(maxX, maxY, frame);
    const qv::Vec2& origin = l.visibleOrigin;
    const qv::Size& visible = l.visibleSize;
    const float s = l.scale;
    const qv::Rect board = board::boardExtent(l.origin, s, maxX, maxY);
    const board::Band band = board::freeBand(origin, visible);
    // Half a pixel of slack for float rounding.
    constexpr float kSlack = 0.5f;
    FitResult r;
    r.scale = s;
    r.tooWide = board.minX() < origin.x - kSlack || board.maxX() > origin.x + visible.width + kSlack;
    // Height is held to the free band, not to the visible rectangle as width is, so a board can be
    // on screen and still too tall.
    r.tooTall = board.minY() < band.bottom - kSlack || board.maxY() > band.top + kSlack;
    r.fits = !r.tooWide && !r.tooTall;
    return r;
}

namespace {

std::string misfit(int maxX, int maxY, const FitResult& r, const Frame& f) {
    // maxX and maxY are the last grid indices, so 8 and 11 read as 9 x 12.
    std::string why = std::string("board of ") + std::to_string(maxX + 1) + " x " + std::to_string(maxY + 1);
    if (r.tooTall) why += " reaches under the top bar or the bottom buttons";
    if (r.tooTall && r.tooWide) why += " and";
    if (r.tooWide) why += " is cut by the screen's sides";
    return why + " on the " + f.name + " frame";
}

}  // namespace

std::string screenFitProblem(const Level& cells) {
    if (cells.empty()) return {};
    const int maxX = levelWidth(cells) - 1, maxY = levelHeight(cells) - 1;
    const Frame& design = checkedFrames().front();
    const FitResult r = fitOnFrame(maxX, maxY, design);
    return r.fits ? std::string() : misfit(maxX, maxY, r, design);
}

std::vector<std::string> frameFitFindings(const Level& cells) {
    std::vector<std::string> out;
    // An empty level has no last cell to lay out, so it yields no finding.
    if (cells.empty()) return out;
    const int maxX = levelWidth(cells) - 1, maxY = levelHeight(cells) - 1;
    for (const auto& f : checkedFrames())
        if (const FitResult r = fitOnFrame(maxX, maxY, f); !r.fits) out.push_back(misfit(maxX, maxY, r, f));
    return out;
}

}  // namespace qv::levels
