/*
 * Inputs are clamped before scaling, so the rounded results fit their ranges.
 */
#include "engine/backend/sdl/SoundLevels.h"

#include <algorithm>
#include <cmath>

namespace qv::sdl {

int mixerVolumeFor(float gain) {
    // The negated comparison also catches NaN.
    if (!(gain > 0.f)) return 0;
    return static_cast<int>(std::lround(std::min(gain, 1.f) * static_cast<float>(kMixerMaxVolume)));
}

void mixerPanningFor(float pan, uint8_t& left, uint8_t& right) {
    pan = std::isfinite(pan) ? std::clamp(pan, -1.f, 1.f) : 0.f;
    // Pan 0.5 gives left 128 (127.5 rounded up) and right 255.
    left = static_cast<uint8_t>(std::lround(255.f * (pan > 0.f ? 1.f - pan : 1.f)));
    right = static_cast<uint8_t>(std::lround(255.f * (pan < 0.f ? 1.f + pan : 1.f)));
}

}  // namespace qv::sdl
