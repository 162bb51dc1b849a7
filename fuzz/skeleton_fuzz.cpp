// Skeleton and texture files of the animation data: any input is read or refused without a
// crash, and what is accepted keeps the invariants the player relies on.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/skeleton/SkeletonData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (qv::log::setQuiet(true), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    qv::SkeletonData ske;
    if (qv::parseSkeletonData(text, "dragon/fuzz_ske.json", ske)) {
        for (const auto& arm : ske.armatures)
            for (const auto& anim : arm.animations) {
                if (anim.frameCount < 1) __builtin_trap();
                int last = -1;
                for (const auto& key : anim.keys) {
                    if (key.frame <= last || key.frame >= anim.frameCount) __builtin_trap();
                    last = key.frame;
                }
                anim.keyAt(anim.frameCount - 1);
            }
    }
    qv::SkeletonAtlas tex;
    qv::parseSkeletonAtlas(text, "dragon/fuzz_tex.json", tex);
    return 0;
}
