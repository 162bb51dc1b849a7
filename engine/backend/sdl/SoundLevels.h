// How a play's gain and pan become mixer settings: a channel volume and a left/right pair.
// Apart from SDL_mixer so the arithmetic can be checked on its own.
#pragma once

#include <cstdint>

namespace qv::sdl {

// SDL_mixer's full channel volume.
constexpr int kMixerMaxVolume = 128;

// Gain 0..1 (out of range clamped, NaN silent) to 0..kMixerMaxVolume.
int mixerVolumeFor(float gain);
// Pan -1 (left) .. 1 (right) to left and right levels 0..255: the side the sound moves away
// from fades, the other stays full; centre is full on both.
void mixerPanningFor(float pan, uint8_t& left, uint8_t& right);

}  // namespace qv::sdl
