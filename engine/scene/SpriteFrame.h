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

    Size getOriginalSize() const { return rect.size; }
    // A frame showing a whole picture file.
    static std::shared_ptr<const SpriteFrame> fromFile(const std::string& path, Size fallbackSize = {});
};

}  // namespace qv
