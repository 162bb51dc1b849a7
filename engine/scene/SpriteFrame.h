// One named picture inside an atlas picture (or a whole picture file).
#pragma once

#include <memory>
#include <string>

#include "engine/core/Types.h"
#include "engine/scene/TextureCache.h"

namespace qv {

struct SpriteFrame {
    std::string name;
    std::shared_ptr<const Texture> texture;  // never null in a cached frame
    Rect rect;                               // pixels in the picture, origin at its top-left
    // The size it is laid out at, in design units, when its pixels are fewer (art made for the
    // size it is drawn at); zero: one pixel a unit.
    Size size;

    Size getOriginalSize() const { return size.width > 0.f && size.height > 0.f ? size : rect.size; }
    // Picture pixels of rect per design unit of the size it is laid out at, on each axis.
    Vec2 pixelsPerUnit() const {
        if (!(size.width > 0.f) || !(size.height > 0.f)) return Vec2(1.f, 1.f);
        return Vec2(rect.size.width / size.width, rect.size.height / size.height);
    }
    // The design size of a part of the picture (pixels) at this frame's density.
    Size unitsOf(const Size& pixels) const {
        const Vec2 k = pixelsPerUnit();
        return Size(pixels.width / k.x, pixels.height / k.y);
    }
    // A frame showing a whole picture file.
    static std::shared_ptr<const SpriteFrame> fromFile(const std::string& path, Size fallbackSize = {});
};

}  // namespace qv
