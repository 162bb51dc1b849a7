// The mouse as one finger. A press of the main button begins touch 0, motion while it is held
// moves it, the release ends it; motion with the button up is nothing. Window coordinates (y
// down) become design coordinates (y up) through the Director's frame mapping, so the no-border
// crop and any window size are accounted for. Kept free of SDL so it can be driven in tests.
#pragma once

#include "engine/core/Types.h"

namespace qv::sdl {

class PointerInput {
public:
    static constexpr int kTouchId = 0;

    // Frame pixels per window unit on each axis: above 1 where the drawable is larger than the
    // window (high-density displays). Values not above 0 are ignored.
    void setWindowToFrameScale(float sx, float sy);

    void buttonDown(float windowX, float windowY);
    void motion(float windowX, float windowY);
    void buttonUp(float windowX, float windowY);
    // The finger is lifted without a release (focus lost, window minimised).
    void cancel();
    bool isDown() const { return down_; }

    // Where a window point lands in design space.
    Vec2 toDesign(float windowX, float windowY) const;

private:
    float scaleX_ = 1.f;
    float scaleY_ = 1.f;
    bool down_ = false;
    Vec2 last_;
};

}  // namespace qv::sdl
