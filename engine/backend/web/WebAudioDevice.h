// Sounds through WebAudio: each file is read from the packaged file system and decoded by the
// browser once; plays honour loop, pitch (playback rate), pan and gain. The page's audio only
// starts after the player's first touch or key, as browsers require.
#pragma once

#include "engine/system/AudioDevice.h"

namespace qv::web {

class WebAudioDevice final : public AudioDevice {
public:
    bool preload(const SoundFile& sound) override;
    bool play(int id, const SoundFile& sound, const PlayParams& params) override;
    void stop(int id) override;
    void stopAll() override;
};

}  // namespace qv::web
