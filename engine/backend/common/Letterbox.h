// Where the Director's frame sits in a window's drawable once the window has been resized. The
// game lays itself out once against the frame it saw at start-up, as on a phone whose screen
// never changes, so the frame keeps that size and is shown whole, scaled to fit and centred,
// with black bars on the spare sides. Free of SDL so the maths can be checked in tests.
#pragma once

#include "engine/core/Types.h"

namespace qv::backend {

struct Letterbox {
    // The frame's area in drawable pixels, on whole pixels so its edges stay sharp.
    Rect area;
    // Drawable pixels per frame pixel on each axis; equal but for the rounding of area.
    float scaleX = 1.f;
    float scaleY = 1.f;

    // Frame pixels (y down) to drawable pixels and back.
    Vec2 toOutput(const Vec2& framePixel) const;
    Vec2 toFrame(const Vec2& outputPixel) const;
    bool contains(const Vec2& outputPixel) const;
    // Maps frame pixels onto the drawable, for composing after the design-to-frame transform.
    Affine frameToOutput() const;
};

// The frame fitted into the drawable. A size not above 0 (or not finite) on either side gives the
// identity box over the frame, so a minimised window's empty drawable never divides by zero.
Letterbox fitLetterbox(const Size& frame, const Size& output);

}  // namespace qv::backend
