// Sound through SDL_mixer: each file is decoded once into a chunk and played on a free mixing
// channel with its gain (channel volume) and pan (channel panning). Pitch is not applied: the
// mixer has no rate control, and the game's sounds play at their own rate. Ids map to the
// channel they started on, so stopping an id that has already ended leaves the channel's next
// sound alone.
#pragma once

#include <SDL_mixer.h>

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/system/AudioDevice.h"

namespace qv::sdl {

class MixerAudioDevice final : public AudioDevice {
public:
    static constexpr int kChannels = 32;

    // The log line of a machine without sound.
    static constexpr const char* kNoSoundDevice = "no sound device; playing silent";

    // Opens the audio output; null, with the one log line kNoSoundDevice, when the machine has
    // none.
    static std::shared_ptr<MixerAudioDevice> open();
    ~MixerAudioDevice() override;

    bool preload(const SoundFile& sound) override;
    bool play(int id, const SoundFile& sound, const PlayParams& params) override;
    void stop(int id) override;
    void stopAll() override;

    MixerAudioDevice() = default;  // use open()

private:
    Mix_Chunk* chunkFor(const SoundFile& sound);

    std::mutex mutex_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;  // by file path; null: failed once
    std::vector<int> channelIds_ = std::vector<int>(kChannels, 0);
};

}  // namespace qv::sdl
