// Atlas files come from the art pipeline and may be truncated or hand-edited: the reader must
// reject anything malformed with a log line, never crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (qv::log::setQuiet(true), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    qv::AtlasDesc desc;
    if (qv::parseAtlas(text, "res/fuzz.atlas.json", desc)) {
        for (const auto& [name, rect] : desc.frames)
            if (rect.size.width <= 0.f || rect.size.height <= 0.f) __builtin_trap();
    }
    int w = 0, h = 0;
    qv::readPngSize(text, w, h);
    return 0;
}
