// The mouse as one finger. A press of the main button begins touch 0, motion while it is held
// moves it, the release ends it; motion with the button up is nothing. Window coordinates (y
// down) become drawable pixels, then frame pixels through the letterbox the frame is shown in,
// then design coordinates (y up) through the Director's frame mapping, so the no-border crop
// and any window size are accounted for. A press on the black bars touches nothing; a drag that
// began on the frame follows the mouse out onto them. Kept free of SDL so it can be driven in
// tests.
#pragma once

#include "engine/backend/common/Letterbox.h"
#include "engine/core/Types.h"

namespace qv::backend {

class PointerInput {
public:
    static constexpr int kTouchId = 0;

    // Drawable pixels per window unit on each axis: above 1 where the drawable is larger than
    // the window (high-density displays). Values not above 0 (or not finite) are ignored.
    void setWindowToOutputScale(float sx, float sy);
    // Where the frame is drawn in the drawable; the identity box until set.
    void setLetterbox(const Letterbox& box) {
        box_ = box;
        boxSet_ = true;
    }

    void buttonDown(float windowX, float windowY);
    void motion(float windowX, float windowY);
    void buttonUp(float windowX, float windowY);
    // The finger is lifted without a release (focus lost, window minimised).
    void cancel();
    bool isDown() const { return down_; }

    // Where a window point lands in design space.
    Vec2 toDesign(float windowX, float windowY) const;
    // Whether a window point is on the drawn frame rather than on a bar; true without a box.
    bool onFrame(float windowX, float windowY) const;

private:
    Vec2 toOutput(float windowX, float windowY) const;

    float scaleX_ = 1.f;
    float scaleY_ = 1.f;
    Letterbox box_;
    bool boxSet_ = false;
    bool down_ = false;
    Vec2 last_;
};

}  // namespace qv::backend
