/*
 * Computes the scaled, centred box for a frame and converts points between frame and drawable
 * pixels with its origin and scales.
 */
#include "engine/backend/common/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace qv::backend {

namespace {
bool usable(const Size& s) {
    return std::isfinite(s.width) && std::isfinite(s.height) && s.width > 0.f && s.height > 0.f;
}
}  // namespace

Letterbox fitLetterbox(const Size& frame, const Size& output) {
    Letterbox box;
    if (!usable(frame) || !usable(output)) {
        box.area = Rect(0.f, 0.f, usable(frame) ? frame.width : 0.f, usable(frame) ? frame.height : 0.f);
        return box;
    }
    // The smaller ratio fits both sides: 750 x 1334 in 1000 x 1000 gives 0.7496, so the box is 562
    // x 1000 and starts at x = 219.
    const float scale = std::min(output.width / frame.width, output.height / frame.height);
    // At least one pixel, which keeps the scale above zero for the division in toFrame.
    const float w = std::clamp(std::round(frame.width * scale), 1.f, std::max(1.f, output.width));
    const float h = std::clamp(std::round(frame.height * scale), 1.f, std::max(1.f, output.height));
    box.area = Rect(std::floor((output.width - w) * 0.5f), std::floor((output.height - h) * 0.5f), w, h);
    // Taken from the rounded size, so the frame's far edge lands on the box's edge.
    box.scaleX = w / frame.width;
    box.scaleY = h / frame.height;
    return box;
}

Vec2 Letterbox::toOutput(const Vec2& framePixel) const {
    return Vec2(area.minX() + framePixel.x * scaleX, area.minY() + framePixel.y * scaleY);
}

Vec2 Letterbox::toFrame(const Vec2& outputPixel) const {
    return Vec2((outputPixel.x - area.minX()) / scaleX, (outputPixel.y - area.minY()) / scaleY);
}

bool Letterbox::contains(const Vec2& outputPixel) const { return area.containsPoint(outputPixel); }

Affine Letterbox::frameToOutput() const {
    Affine m;
    m.a = scaleX;
    m.d = scaleY;
    m.tx = area.minX();
    m.ty = area.minY();
    return m;
}

}  // namespace qv::backend
